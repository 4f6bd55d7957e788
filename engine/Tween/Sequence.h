#pragma once
// A tween made of tweens and callbacks on one timeline:
//
//   Sequence s = MakeSequence();
//   s.Append(DoScale(tr, 1.2f, 0.2f)).AppendCallback([&] { Landed(); }).Append(DoScale(tr, 1, 0.1f));
//   s.Join(DoMoveY(tr, 2, 0.1f)).SetLoops(2, LoopType::Yoyo);
//
// The nested tweens are driven by the sequence, not on their own: their delay shifts their slot,
// their start values are captured when their slot begins (so a tween appended after another on
// the same property starts where that one ended), and they cannot be controlled alone. Loops,
// easing (default Linear), time mode, pause and kill apply to the whole sequence. Add the parts
// before the sequence starts (the frame after it was made); infinite loops inside are refused.
// Callbacks run in time order; one at the very end runs before the sequence's OnComplete.

#include <functional>

#include "engine/Tween/Tween.h"

namespace engine {

class Sequence : public detail::ChainableTween<Sequence> {
 public:
  /// An empty handle; use Create() or MakeSequence() for a sequence.
  Sequence() = default;
  static Sequence Create();

  /// At the current end of the timeline.
  Sequence& Append(const Tween& tween);
  /// At the same time as the tween appended, joined, inserted or prepended last.
  Sequence& Join(const Tween& tween);
  /// At `seconds` from the start of the timeline (it grows to fit).
  Sequence& Insert(float seconds, const Tween& tween);
  /// At the start; everything already there moves later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback);

 private:
  using ChainableTween::ChainableTween;
};

/// The same as Sequence::Create().
Sequence MakeSequence();

}  // namespace engine
