// A scope guard over a value: construction remembers the value's present state and writes the new one;
// destruction writes the remembered state back (the scroller's flag while it scrolls its view itself).
#pragma once

template <class T>
class CValueChanger {
public:
  CValueChanger(T& ioValue, T inNewValue) : mValue(ioValue), mSaved(ioValue) { mValue = inNewValue; }
  ~CValueChanger() { mValue = mSaved; }
  CValueChanger(const CValueChanger&) = delete;
  CValueChanger& operator=(const CValueChanger&) = delete;

private:
  T& mValue;
  T mSaved;
};
