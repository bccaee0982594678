// Maps a normalised control value (0 to 1) to a parameter value and back: linearly between a minimum
// and a maximum, or, when a table of values is set, by linear interpolation between its entries (the
// entries ascending for the two mappings to be each other's inverse). Sliders, meters and envelope stages
// derive from it.
#pragma once

#include <algorithm>
#include <cmath>

#include "System/MacTypes.h"

class CTableValueUser {
public:
  CTableValueUser() = default;
  // Frees the table.
  virtual ~CTableValueUser();
  CTableValueUser(const CTableValueUser& inOther);
  CTableValueUser& operator=(const CTableValueUser& inOther);

  // Frees the old table; a non-null pointer with a non-zero count stores a copy of the values. Returns
  // SetTableSelf's result, or -108 when the copy cannot be made (the table then empty).
  virtual SInt16 SetTable(const double* inValues, UInt32 inCount);
  virtual Boolean HasTable() const;
  virtual UInt32 GetTableLength() const;
  // The input is limited to 0 .. 1 (NaN taken as 0).
  virtual double Norm2TableValue(double inNorm) const;
  // The same mapping without the virtual call, for loops over many values (an envelope's frames).
  double MapNormToTable(double inNorm) const {
    const double x = std::isnan(inNorm) ? 0.0 : std::clamp(inNorm, 0.0, 1.0);
    if (!mTable) return mMinimum + (mMaximum - mMinimum) * x;
    const UInt32 last = mTableLength - 1;
    const double p = x * last;
    if (p >= last) return mTable[last];
    const UInt32 i = static_cast<UInt32>(p);
    return mTable[i] + (p - i) * (mTable[i + 1] - mTable[i]);
  }
  // 0 .. 1 (NaN gives 0).
  virtual double TableValue2Norm(double inValue) const;
  // The linear range used without a table (0 and 1 from construction).
  virtual void SetTableMinValue(double inValue);
  virtual void SetTableMaxValue(double inValue);
  virtual double GetTableMinValue() const;
  virtual double GetTableMaxValue() const;
  // A subclass's reaction to a new table; 0 in the base.
  virtual SInt16 SetTableSelf();

protected:
  // The table's entries (null without a table) and the mapping's minimum and maximum, for loops that
  // evaluate MapNormToTable over many values at once.
  const double* TableValues() const { return mTable; }

private:
  void FreeTable();

  double* mTable = nullptr;
  UInt32 mTableLength = 0;
  double mMinimum = 0.0;
  double mMaximum = 1.0;
};
