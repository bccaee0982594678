// The geometry of a table: the heights of its rows and the widths of its columns, in image coordinates
// (the table's image is as large as all its rows and columns). CXTableMonoGeometry gives every row one
// height and every column one width; CXTableMultiGeometry keeps a height per row and a width per column
// in run arrays, so that long stretches of one size cost one run and a row's place is found from the run
// sums, not by adding up every row above it. Sizes are finite and 0 or more: others are ignored.
#pragma once

#include "ClassLib/LRunArray.h"
#include "ClassLib/STableCell.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"

class CXTableView;

class CXTableGeometry {
public:
  explicit CXTableGeometry(CXTableView* inTable) : mTable(inTable) {}
  virtual ~CXTableGeometry() = default;
  CXTableGeometry(const CXTableGeometry&) = delete;
  CXTableGeometry& operator=(const CXTableGeometry&) = delete;

  // (0, 0, 0, 0) for a cell that is not the table's.
  virtual void GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop, double& outRight,
                                  double& outBottom) const = 0;
  virtual TableIndexT GetRowHitBy(const CXImagePoint& inPoint) const = 0;
  virtual TableIndexT GetColHitBy(const CXImagePoint& inPoint) const = 0;
  virtual void GetTableDimensions(double& outWidth, double& outHeight) const = 0;
  virtual float GetRowHeight(TableIndexT inRow) const = 0;
  virtual void SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow) = 0;
  virtual float GetColWidth(TableIndexT inCol) const = 0;
  virtual void SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol) = 0;
  virtual void InsertRows(UInt32, TableIndexT) {}
  virtual void InsertCols(UInt32, TableIndexT) {}
  virtual void RemoveRows(UInt32, TableIndexT) {}
  virtual void RemoveCols(UInt32, TableIndexT) {}
  // How far one line of the mouse wheel scrolls down: one row of the usual height.
  virtual float GetLineHeight() const = 0;

  CXTableView* GetTable() const { return mTable; }

protected:
  CXTableView* mTable;
};

class CXTableMonoGeometry : public CXTableGeometry {
public:
  CXTableMonoGeometry(CXTableView* inTable, UInt16 inColWidth, UInt16 inRowHeight);

  void GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop, double& outRight,
                          double& outBottom) const override;
  // y / height + 1 and x / width + 1, truncated; 0 for a point above or left of the image, or sizes of 0.
  TableIndexT GetRowHitBy(const CXImagePoint& inPoint) const override;
  TableIndexT GetColHitBy(const CXImagePoint& inPoint) const override;
  void GetTableDimensions(double& outWidth, double& outHeight) const override;
  float GetRowHeight(TableIndexT) const override { return mRowHeight; }
  float GetColWidth(TableIndexT) const override { return mColWidth; }
  // Every row (column) takes the size; the range is not used.
  void SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow) override;
  void SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol) override;
  float GetLineHeight() const override { return mRowHeight; }

private:
  float mColWidth = 0;
  float mRowHeight = 0;
};

class CXTableMultiGeometry : public CXTableGeometry {
public:
  CXTableMultiGeometry(CXTableView* inTable, UInt16 inColWidth, UInt16 inRowHeight);

  void GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop, double& outRight,
                          double& outBottom) const override;
  // The first row whose bottom edge lies below y; past the last row the row count + 1.
  TableIndexT GetRowHitBy(const CXImagePoint& inPoint) const override;
  TableIndexT GetColHitBy(const CXImagePoint& inPoint) const override;
  void GetTableDimensions(double& outWidth, double& outHeight) const override;
  // 0 for a row (column) that is not the table's.
  float GetRowHeight(TableIndexT inRow) const override;
  float GetColWidth(TableIndexT inCol) const override;
  // Only for a range of the table's rows (columns) in order.
  void SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow) override;
  void SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol) override;
  // New rows (columns) take the default size.
  void InsertRows(UInt32 inCount, TableIndexT inAfterRow) override;
  void InsertCols(UInt32 inCount, TableIndexT inAfterCol) override;
  void RemoveRows(UInt32 inCount, TableIndexT inFromRow) override;
  void RemoveCols(UInt32 inCount, TableIndexT inFromCol) override;
  float GetLineHeight() const override { return mDefaultRowHeight; }

private:
  LRunArray mRowHeights;
  LRunArray mColWidths;
  float mDefaultRowHeight;
  float mDefaultColWidth;
};
