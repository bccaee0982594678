// A value changed for the length of a scope and given back at its end, also when a failure is thrown.
#pragma once

namespace tph {

template <typename Value>
class ChangedForScope {
public:
  ChangedForScope(Value& ioValue, Value inDuring) : mValue(ioValue), mBefore(ioValue) { mValue = inDuring; }
  ~ChangedForScope() { mValue = mBefore; }
  ChangedForScope(const ChangedForScope&) = delete;
  ChangedForScope& operator=(const ChangedForScope&) = delete;

private:
  Value& mValue;
  Value mBefore;
};

}  // namespace tph
