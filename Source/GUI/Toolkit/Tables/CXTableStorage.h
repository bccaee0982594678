// The data of a table's cells. CXTableArrayStorage keeps every cell in one array, item i being the cell
// of index i (Cells are numbered row by row from 1: index = column + columns x (row - 1)): items of one
// size for a data size above 0, of any size for 0. Cells that are not there have no data; data of another
// size than a fixed item is cut or filled with zeros, never read or written past either end.
#pragma once

#include <memory>

#include "ClassLib/LArray.h"
#include "ClassLib/STableCell.h"

class CXTableView;

class CXTableStorage {
public:
  explicit CXTableStorage(CXTableView* inTable) : mTable(inTable) {}
  virtual ~CXTableStorage() = default;
  CXTableStorage(const CXTableStorage&) = delete;
  CXTableStorage& operator=(const CXTableStorage&) = delete;

  virtual void SetCellData(const STableCell& inCell, const void* inData, UInt32 inSize) = 0;
  // With a null buffer the item's size; else the item copied, at most ioSize bytes, and ioSize the item's
  // size. 0 for a cell that is not there.
  virtual void GetCellData(const STableCell& inCell, void* outBuffer, UInt32& ioSize) const = 0;
  virtual bool FindCellData(STableCell& outCell, const void* inData, UInt32 inSize) const = 0;
  // The table has counted the new rows (columns) already, and has not yet uncounted the removed ones.
  virtual void InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inSize) = 0;
  virtual void InsertCols(UInt32 inCount, TableIndexT inAfterCol, const void* inData, UInt32 inSize) = 0;
  virtual void RemoveRows(UInt32 inCount, TableIndexT inFromRow) = 0;
  virtual void RemoveCols(UInt32 inCount, TableIndexT inFromCol) = 0;
  virtual void GetStorageSize(TableIndexT& outRows, TableIndexT& outCols) const = 0;

  CXTableView* GetTable() const { return mTable; }

protected:
  CXTableView* mTable;
};

class CXTableArrayStorage : public CXTableStorage {
public:
  // inDataSize 0: cells of any size.
  CXTableArrayStorage(CXTableView* inTable, UInt32 inDataSize);
  ~CXTableArrayStorage() override;

  void SetCellData(const STableCell& inCell, const void* inData, UInt32 inSize) override;
  void GetCellData(const STableCell& inCell, void* outBuffer, UInt32& ioSize) const override;
  bool FindCellData(STableCell& outCell, const void* inData, UInt32 inSize) const override;
  void InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inSize) override;
  void InsertCols(UInt32 inCount, TableIndexT inAfterCol, const void* inData, UInt32 inSize) override;
  void RemoveRows(UInt32 inCount, TableIndexT inFromRow) override;
  void RemoveCols(UInt32 inCount, TableIndexT inFromCol) override;
  // Rows: the number of items; columns: 1 (0 without items).
  void GetStorageSize(TableIndexT& outRows, TableIndexT& outCols) const override;

  const LArray& GetArray() const { return *mArray; }

private:
  // The array index of the cell; 0 when the cell has none.
  ArrayIndexT IndexOf(const STableCell& inCell, TableIndexT inCols) const;

  std::unique_ptr<LArray> mArray;
};
