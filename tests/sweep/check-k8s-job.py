#!/usr/bin/python3
"""Checks the sweep's Kubernetes Indexed Job offline: the manifest parses, is an Indexed Job whose
pod count, shard count and CPU request agree, writes each shard's lines to its own file on a
mounted volume, and its command, run by a shell as the pod runs it for every index (with --help
added, so nothing is swept), is one the sweep accepts.

usage: check-k8s-job.py MANIFEST SWEEP_PROGRAM
"""
import os
import subprocess
import sys

import yaml


def fail(why):
    print("check-k8s-job: " + why)
    sys.exit(1)


def main():
    manifest, sweep = sys.argv[1], sys.argv[2]
    with open(manifest) as f:
        docs = [d for d in yaml.safe_load_all(f) if d is not None]
    if len(docs) != 1:
        fail("expected one document, got %d" % len(docs))
    job = docs[0]
    if job.get("apiVersion") != "batch/v1" or job.get("kind") != "Job":
        fail("not a batch/v1 Job")
    spec = job["spec"]
    if spec.get("completionMode") != "Indexed":
        fail("completionMode is not Indexed (pods would get no JOB_COMPLETION_INDEX)")
    completions = spec.get("completions")
    if not isinstance(completions, int) or completions < 1 or spec.get("parallelism") != completions:
        fail("completions and parallelism must be the same whole number")
    pod = spec["template"]["spec"]
    if pod.get("restartPolicy") not in ("Never", "OnFailure"):
        fail("a Job's pods need restartPolicy Never or OnFailure")
    if len(pod["containers"]) != 1:
        fail("expected one container")
    container = pod["containers"][0]
    if not container.get("image"):
        fail("the container has no image")
    env = {e["name"]: e.get("value") for e in container.get("env", [])}
    if env.get("SHARDS") != str(completions):
        fail("SHARDS (%s) is not the number of completions (%d)" % (env.get("SHARDS"), completions))
    volumes = {v["name"] for v in pod.get("volumes", [])}
    mounts = {m["mountPath"]: m["name"] for m in container.get("volumeMounts", [])}
    if not mounts or not set(mounts.values()) <= volumes:
        fail("every volume mount must name a volume of the pod")
    command = container.get("command", []) + container.get("args", [])
    if command[:2] != ["/bin/sh", "-c"] or len(command) != 3:
        fail("expected the sweep run by /bin/sh -c SCRIPT")
    script = command[2]
    cpu = str(container["resources"]["requests"]["cpu"])
    if "--jobs %s " % cpu not in script + " ":
        fail("--jobs must match the CPU request (%s): the sweep would count the node's cores" % cpu)

    folder = os.path.dirname(os.path.abspath(sweep))
    outs = set()
    for index in range(completions):
        run_env = dict(os.environ, JOB_COMPLETION_INDEX=str(index), SHARDS=env["SHARDS"],
                       PATH=folder + os.pathsep + os.environ.get("PATH", ""))
        # The script with its words as the pod's shell splits them, then --help: the sweep reads
        # every flag (a bad one is status 2) and runs nothing.
        words = subprocess.run(["/bin/sh", "-c", 'set -- ' + script.replace("exec ", "", 1) +
                                '; printf "%s\\n" "$@"'], env=run_env, capture_output=True, text=True,
                               check=True).stdout.splitlines()
        if words[0] != "magicschool-sweep":
            fail("the script does not run magicschool-sweep: " + words[0])
        shard = words[words.index("--shard") + 1]
        if shard != "%d/%d" % (index, completions):
            fail("pod %d runs shard %s" % (index, shard))
        out = words[words.index("--out") + 1]
        if not any(out.startswith(path.rstrip("/") + "/") for path in mounts):
            fail("pod %d writes %s, outside every mounted volume" % (index, out))
        outs.add(out)
        checked = subprocess.run([sweep] + words[1:] + ["--help"], capture_output=True, text=True)
        if checked.returncode != 0:
            fail("pod %d's command is refused: %s" % (index, checked.stderr.splitlines()[0]))
    if len(outs) != completions:
        fail("two pods write the same file")
    print("check-k8s-job: %s: an Indexed Job of %d shards, each its own file" % (manifest, completions))


main()
