/*
 * Builds a timeline of nested tweens and callbacks, and plays it by moving each part to the place
 * that matches the sequence's own position. The Sequence methods add items to the shared core and
 * stretch its duration, which is allowed only until it starts or is killed. Startup sorts the
 * items by time, and Render and RestartLoop rely on that order. `_freshLoop` links those two: it
 * tells Render that the loop's start still has to be played.
 */
#include "engine/Tween/Sequence.h"

#include <algorithm>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Tween/TweenCore.h"
#include "engine/Tween/TweenSystem.h"

namespace engine {

namespace detail {

// A timeline of nested tweens and callbacks. `duration` is the length of the timeline.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    double at = 0;  // timeline seconds where the slot (or the call) is
  };
  std::vector<Item> items;
  // Callbacks leave it alone, so a Join after AppendCallback still lines up with the last tween.
  double lastInsertAt = 0;  // where Join puts the next tween

  SequenceCore() { ease = Ease::Linear; }

  // Clearing the list drops only the sequence's own references. A handle kept elsewhere still
  // shares the nested core, so each one is released explicitly first.
  void Release() override {
    TweenCore::Release();
    for (auto& it : items)
      if (it.tween) it.tween->Release();
    items.clear();
  }

 protected:
  bool Startup() override {
    // Time order, insertion order among equals: what is crossed in one frame runs in order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    return true;
  }

  // Maps a position within the loop to timeline seconds. The clamp holds overshooting curves on
  // the timeline: with a duration of 2, an eased progress of 1.1 would be 2.2 and becomes 2.
  double Timeline(double loopPosition) const {
    if (duration <= 0) return 0;
    if (ease == Ease::Linear && !customEase) return loopPosition;
    return std::clamp(static_cast<double>(EasedProgress(loopPosition)) * duration, 0.0, static_cast<double>(duration));
  }

  // Plays the step between two loop positions, which an ease may turn backward. Callbacks fire
  // when `at` is in (from, to] going forward and in [to, from) going back, so adjoining steps
  // don't fire one twice: a callback at 1.0 runs in the step 0.8 to 1.0 and not in 1.0 to 1.2.
  GotoResult Render(int /*loop*/, double fromPos, double toPos, bool cb, unsigned serial) override {
    const double from = Timeline(fromPos);
    const double to = Timeline(toPos);
    if (to >= from) {
      // The open lower bound would miss a callback at exactly 0, so the first forward step of a
      // loop includes its start.
      const bool withStart = _freshLoop && from == 0;
      for (std::size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (!it.tween) {
          const bool crossed = (it.at > from || (withStart && it.at == from)) && it.at <= to;
          // A callback can act on this very sequence, so when Fire returns false the loop leaves
          // without touching `items` again.
          if (cb && crossed && !Fire(it.callback, serial)) return GotoResult::Interrupted;
          continue;
        }
        // A tween whose slot lies ahead stays unstarted, so that it captures its start value only
        // when the timeline gets there.
        if (it.at > to) continue;
        if (GotoResult r = Move(*it.tween, to - it.at, cb, serial); r != GotoResult::Ok) return r;
      }
      _freshLoop = false;
    } else {
      // Going back, the latest item moves first, so that where several tweens share a property the
      // earliest one writes last.
      for (std::size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (!it.tween) {
          if (cb && it.at >= to && it.at < from && !Fire(it.callback, serial)) return GotoResult::Interrupted;
          continue;
        }
        // A tween that never started has no captured start value to return to.
        if (!it.tween->started) continue;
        if (GotoResult r = Move(*it.tween, to - it.at, cb, serial); r != GotoResult::Ok) return r;
      }
    }
    return GotoResult::Ok;
  }

  GotoResult RestartLoop(unsigned serial) override {
    // Rewind in reverse so the earliest tween on a property leaves its start value.
    for (std::size_t i = items.size(); i-- > 0;) {
      Item& it = items[i];
      if (!it.tween || !it.tween->started) continue;
      if (it.tween->GotoFull(0, false) == GotoResult::TargetGone) return GotoResult::TargetGone;
      if (Interrupted(serial)) return GotoResult::Interrupted;
    }
    // Set only after a full rewind; an interrupted one returns earlier and leaves the flag as it
    // was.
    _freshLoop = true;
    return GotoResult::Ok;
  }

  void KillChildren(bool silent) override {
    for (auto& it : items)
      if (it.tween) it.tween->KillNow(silent);
  }

 private:
  // Moves a nested tween to `local` seconds of its own playback (clamped to its length).
  GotoResult Move(TweenCore& child, double local, bool cb, unsigned serial) {
    // Finite, because Nestable turns infinite loops into one and SetLoops is refused once the
    // tween is nested.
    const double len = child.TotalDuration();
    local = std::clamp(local, 0.0, len);
    // Spares parts that are already in place: a 0.5 second tween in a slot at 1 gets 0.5 at both 2
    // and 2.1, so the second call does nothing. An unstarted tween passes through even at 0, since
    // it still has to start.
    if (child.started && child.position == local && child.complete == (local >= len)) return GotoResult::Ok;
    const GotoResult r = child.GotoFull(local, cb);
    if (r == GotoResult::TargetGone) return r;
    if (Interrupted(serial)) return GotoResult::Interrupted;
    return GotoResult::Ok;
  }
};

namespace {

// Unchecked cast: valid only for a core that Sequence::Create made. Callers test for null first.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) { return static_cast<SequenceCore*>(core.get()); }

// Whether the sequence may still take parts; says why not.
bool Open(const std::shared_ptr<TweenCore>& seq, const char* what) {
  if (!seq) return false;
  if (seq->killed || seq->started) {
    Log::Warning(std::string("Sequence.") + what +
                 ": the sequence has already started or was killed; nothing was added.");
    return false;
  }
  return true;
}

// Checks the tween and, on success, also claims it, so the caller must then add it to the items.
bool Nestable(const std::shared_ptr<TweenCore>& seq, const Tween& tween, const char* what) {
  if (!Open(seq, what)) return false;
  const auto& t = tween.Core();
  const char* why = nullptr;
  if (!t)
    why = "the tween is empty";
  else if (t == seq)
    why = "a sequence cannot hold itself";
  else if (t->killed)
    why = "the tween was killed";
  else if (t->parent)
    why = "the tween is already in a sequence";
  else if (t->started || t->position > 0 || t->elapsedDelay > 0)
    why = "the tween has already started";
  if (why) {
    Log::Warning(std::string("Sequence.") + what + ": " + why + "; nothing was added.");
    return false;
  }
  if (t->IsInfinite()) {
    Log::Warning(std::string("Sequence.") + what + ": infinite loops are not allowed in a sequence; it plays once.");
    t->loops = 1;
  }
  // A plain pointer, since the sequence owns the tween through its items and a shared one back
  // would form a cycle. Once set, control calls and a second nesting are refused.
  t->parent = seq.get();
  return true;
}

// Moves a part's slot by its own delay, which the sequence now plays as a gap.
double TakeSlot(TweenCore& t, double at) {
  // Inserting at 1 a tween with a delay of 0.5 gives a slot at 1.5; the delay is then cleared so
  // that it isn't waited for twice.
  const double slot = at + t.delay;
  t.delay = 0;
  t.delayDone = true;
  return slot;
}

void Shift(SequenceCore& s, double by) {
  for (auto& it : s.items) it.at += by;
  s.duration = static_cast<float>(s.duration + by);
}

}  // namespace
}  // namespace detail

Sequence Sequence::Create() {
  auto core = detail::Launch(std::make_shared<detail::SequenceCore>(), 0);
  return Sequence(core);
}

Sequence MakeSequence() { return Sequence::Create(); }

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (!detail::Nestable(_core, tween, "Insert")) return *this;
  auto* s = detail::AsSequence(_core);
  const double at = detail::TakeSlot(*tween.Core(), std::max(0.0f, seconds));
  s->items.push_back({tween.Core(), nullptr, at});
  s->lastInsertAt = at;
  // Grows only when the part ends past the current end: on a 2 second timeline, a 1 second tween
  // at 0.5 changes nothing, while one at 1.5 makes it 2.5.
  s->duration = static_cast<float>(std::max<double>(s->duration, at + tween.Core()->TotalDuration()));
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (!_core) return *this;
  return Insert(_core->duration, tween);
}

Sequence& Sequence::Join(const Tween& tween) {
  if (!_core) return *this;
  return Insert(static_cast<float>(detail::AsSequence(_core)->lastInsertAt), tween);
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (!detail::Nestable(_core, tween, "Prepend")) return *this;
  auto* s = detail::AsSequence(_core);
  auto& t = *tween.Core();
  const double at = detail::TakeSlot(t, 0);
  // Shifts before the insert, or the new tween would move too. With a delay of 0.3 and a length of
  // 1, it sits at 0.3 and the rest moves by 1.3.
  detail::Shift(*s, at + t.TotalDuration());
  s->items.insert(s->items.begin(), {tween.Core(), nullptr, at});
  s->lastInsertAt = at;
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!detail::Open(_core, "AppendInterval")) return *this;
  // The gap has no item; it exists only as added length, which the next Append starts after.
  _core->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!detail::Open(_core, "PrependInterval")) return *this;
  detail::Shift(*detail::AsSequence(_core), std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (!detail::Open(_core, "InsertCallback")) return *this;
  auto* s = detail::AsSequence(_core);
  const double at = std::max(0.0f, seconds);
  s->items.push_back({nullptr, std::move(callback), at});
  s->duration = static_cast<float>(std::max<double>(s->duration, at));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (!_core) return *this;
  return InsertCallback(_core->duration, std::move(callback));
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
  if (!detail::Open(_core, "PrependCallback")) return *this;
  auto* s = detail::AsSequence(_core);
  // Placed at the front, so the stable sort runs it before other items at 0; of several prepended
  // callbacks the last one added runs first.
  s->items.insert(s->items.begin(), {nullptr, std::move(callback), 0});
  return *this;
}

}  // namespace engine
