/*
 * Owns a heap array of doubles together with its length, and converts values back to normalised
 * positions. mTable and mTableLength change together: null goes with 0, and a non-null table has
 * at least one entry, which the mappings rely on when they compute mTableLength - 1. SetTable
 * replaces the array and then calls the SetTableSelf hook, while copying and assignment do not
 * call it.
 */
#include "Core/Display/CTableValueUser.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "System/MacErrors.h"

CTableValueUser::~CTableValueUser() { FreeTable(); }

CTableValueUser::CTableValueUser(const CTableValueUser& inOther)
    : mMinimum(inOther.mMinimum), mMaximum(inOther.mMaximum) {
  if (inOther.mTable) {
    mTable = new double[inOther.mTableLength];
    std::copy(inOther.mTable, inOther.mTable + inOther.mTableLength, mTable);
    mTableLength = inOther.mTableLength;
  }
}

CTableValueUser& CTableValueUser::operator=(const CTableValueUser& inOther) {
  if (this != &inOther) {
    // The copy is made before this object changes, so a failed allocation leaves the target
    // intact; the swapped-out array is freed with the local.
    CTableValueUser copy(inOther);
    std::swap(mTable, copy.mTable);
    std::swap(mTableLength, copy.mTableLength);
    mMinimum = inOther.mMinimum;
    mMaximum = inOther.mMaximum;
  }
  return *this;
}

void CTableValueUser::FreeTable() {
  delete[] mTable;
  mTable = nullptr;
  mTableLength = 0;
}

SInt16 CTableValueUser::SetTable(const double* inValues, UInt32 inCount) {
  try {
    FreeTable();
    if (inValues && inCount != 0) {
      // The nothrow form lets a failure leave as an LException, the type caught below; a
      // std::bad_alloc would pass that handler.
      double* table = new (std::nothrow) double[inCount];
      if (!table) Throw_(memFullErr);
      std::copy(inValues, inValues + inCount, table);
      mTable = table;
      mTableLength = inCount;
    }
    return SetTableSelf();
  } catch (const LException& error) {
    DoErrorDebug("CTableValueUser::SetLogTable failed", error.GetErrorCode());
    FreeTable();
    return static_cast<OSErr>(error.GetErrorCode());
  }
}

Boolean CTableValueUser::HasTable() const { return mTable != nullptr; }

UInt32 CTableValueUser::GetTableLength() const { return mTableLength; }

double CTableValueUser::Norm2TableValue(double inNorm) const { return MapNormToTable(inNorm); }

double CTableValueUser::TableValue2Norm(double inValue) const {
  if (std::isnan(inValue)) return 0.0;
  if (!mTable) {
    if (inValue >= mMaximum) return 1.0;
    if (inValue <= mMinimum) return 0.0;
    return (inValue - mMinimum) / (mMaximum - mMinimum);
  }
  // With one entry, last is 0 and the two end checks return before the search or the division by
  // last.
  const UInt32 last = mTableLength - 1;
  if (inValue >= mTable[last]) return 1.0;
  if (inValue <= mTable[0]) return 0.0;
  // Below the last value: some later entry is above it, so the search ends inside the table.
  UInt32 i = 0;
  while (i < last - 1 && !(mTable[i + 1] > inValue)) ++i;
  if (mTable[i + 1] == mTable[i]) return static_cast<double>(i) / last;
  // For the table 0, 10, 30 and the value 20, i stops at 1 and the result is (1 + 10 / 20) / 2 =
  // 0.75.
  return (i + (inValue - mTable[i]) / (mTable[i + 1] - mTable[i])) / last;
}

void CTableValueUser::SetTableMinValue(double inValue) { mMinimum = inValue; }

void CTableValueUser::SetTableMaxValue(double inValue) { mMaximum = inValue; }

double CTableValueUser::GetTableMinValue() const { return mMinimum; }

double CTableValueUser::GetTableMaxValue() const { return mMaximum; }

SInt16 CTableValueUser::SetTableSelf() { return 0; }
