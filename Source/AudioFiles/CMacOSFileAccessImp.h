// The transfer engine on the Files layer's parameter-block calls (PBReadAsync, PBReadSync, PBWriteAsync,
// PBWriteSync), which the layer's I/O worker carries out. It holds no data. The asynchronous calls
// allocate nothing and take no lock: the render thread queues reads and writes through them.
#pragma once

#include "AudioFiles/CFileAccessImp.h"

class CMacOSFileAccessImp : public CFileAccessImp {
public:
  CMacOSFileAccessImp() = default;
  ~CMacOSFileAccessImp() override = default;

  // -10245 for a null record; else the layer's immediate answer (a refused block also holds its code).
  SInt16 ReadASync(CFileAccessImpPrms* ioPrms) override;
  SInt16 WriteASync(CFileAccessImpPrms* ioPrms) override;
  // "nilP" for a null record; else the transfer's result, the block's actual count holding the bytes.
  SInt16 ReadSync(CFileAccessImpPrms* ioPrms) override;
  SInt16 WriteSync(CFileAccessImpPrms* ioPrms) override;
};
