#pragma once
// JSON of the rooms used by the room tests: a faculty room, and an activity room with its queue,
// seats, waiting area (with its collection plate and an "Collected" caller) and tips pile.

#include <string>

#include "tests/game/Level/Activities/RoomsFixture.h"

namespace roomstest {

/// A faculty room at x with `seats` spots (the first `active` active), its plate 3 units in front,
/// a desk coloured by the Blue look (Stone), and a tips pile.
inline std::string FacultyRoom(const std::string& id, int x, int seats, int active = -1,
                               const std::string& extra = "") {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "StudentRoom", "fields": {
           "_activationPlate": ")" +
         id + R"(Plate", "_points": [)" + Ids(id + "Spot", seats) + R"(],
           "_settings": "TestActivitySettings", "_tipsStack": ")" +
         id + R"(Tips", "_renderers": [")" + id + R"(Desk"],
           "_materials": [{"FacultyType": "Blue", "Material": "Stone", "FloorMaterial": "Grass"}])" +
         extra + R"(}}],
         "children": [)" +
         Plate(id + "Plate", "[0, 0, -3]") + ", " + Spots(id + "Spot", seats, 2, active) + R"(, {"id": ")" + id +
         R"(Desk", "name": ")" + id + R"(Desk", "position": [0, 0, 3], "components": [{"type": "ShapeRenderer"}]},
           {"id": ")" +
         id + R"(Tips", "name": ")" + id + R"(Tips", "position": [-4, 0, 0], "components": [
             {"type": "MoneyStack", "fields": {"_id": ")" +
         id + R"(Tips", "_intAsset": "Money"}}]}]})";
}

/// An activity room of `type` at x: `seats` spots 2 units behind it, a line of `queueSpots` 2
/// units in front, its plate 6 units in front, the waiting area 6 units to the right with its
/// collection plate, and the tips pile 6 units to the left.
inline std::string ActivityRoom(const std::string& type, const std::string& id, int x, int seats, int queueSpots,
                                const std::string& extraFields = "", const std::string& extraChildren = "") {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": ")" + type + R"(", "fields": {
           "_activationPlate": ")" +
         id + R"(Plate", "_points": [)" + Ids(id + "Spot", seats) + R"(],
           "_queuePoints": ")" +
         id + R"(Queue", "_settings": "TestActivitySettings", "_holder": ")" + id + R"(Holder", "_tipsStack": ")" + id +
         R"(Tips")" + extraFields + R"(}}],
         "children": [)" +
         Plate(id + "Plate", "[0, 0, -6]") + ", " + Spots(id + "Spot", seats, 2) + R"(, {"id": ")" + id +
         R"(Queue", "name": ")" + id + R"(Queue", "position": [0, 0, -2], "components": [
             {"type": "PathPoints", "fields": {"_points": [)" +
         Ids(id + "Line", queueSpots) + R"(]}},
             {"type": "QueuePoints", "fields": {"_pathPoints": ")" +
         id + R"(Queue"}}],
            "children": [)" +
         Spots(id + "Line", queueSpots, 0) + R"(]},
           {"id": ")" +
         id + R"(Holder", "name": ")" + id + R"(Holder", "position": [6, 0, 0], "components": [
             {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
             {"type": "StudentsHolder", "fields": {"Coll": ")" +
         id + R"(Holder", "ActivationPlate": ")" + id + R"(HolderPlate", "_onTake": [")" + id + R"(Collected"]}}],
            "children": [)" +
         Plate(id + "HolderPlate", "[0, 0, -3]") + R"(,
              {"id": ")" +
         id + R"(Collected", "name": "Collected", "components": [{"type": "ProgressCaller", "fields": {
                "_progress": "Collected", "_onProgressUpdated": "ProgressEvent"}}]}]},
           {"id": ")" +
         id + R"(Tips", "name": ")" + id + R"(Tips", "position": [-6, 0, 0], "components": [
             {"type": "MoneyStack", "fields": {"_id": ")" +
         id + R"(Tips", "_intAsset": "Money"}}]})" + extraChildren + "]}";
}

}  // namespace roomstest
