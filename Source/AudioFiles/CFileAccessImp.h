// The interface of the engine that carries out file buffers' transfers: asynchronous calls queue the
// transfer of a request record and return at once (its block result reads 1 until the transfer ends,
// then the record's completion routine runs with the block's address); synchronous calls return when it
// is done. CMacOSFileAccessImp is the one implementation; every physical file and every section list
// owns one.
#pragma once

#include "System/MacTypes.h"

class CFileAccessImpPrms;

class CFileAccessImp {
public:
  CFileAccessImp() = default;
  virtual ~CFileAccessImp() = default;
  CFileAccessImp(const CFileAccessImp&) = delete;
  CFileAccessImp& operator=(const CFileAccessImp&) = delete;

  virtual SInt16 ReadASync(CFileAccessImpPrms* ioPrms) = 0;
  virtual SInt16 ReadSync(CFileAccessImpPrms* ioPrms) = 0;
  virtual SInt16 WriteASync(CFileAccessImpPrms* ioPrms) = 0;
  virtual SInt16 WriteSync(CFileAccessImpPrms* ioPrms) = 0;
};
