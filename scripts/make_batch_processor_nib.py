#!/usr/bin/env python3
"""Writes the Batch Processor window (Resources/Nibs/BatchProcessor/CXBatchProcessorDocWnd.ui): the file table
and its bars, the control strip's placeholder and controls, the five panels. Run from any folder; the file is
written again each time."""
import os

W, H = 760, 540
out = []
def w(cls, name, x, y, wd, ht, sig=None, id_=None, layout=None, props=None, text=None, extra=""):
    s = f'  <widget class="{cls}" name="{name}">\n'
    s += f'   <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{wd}</width><height>{ht}</height></rect></property>\n'
    if text is not None: s += f'   <property name="text"><string>{text}</string></property>\n'
    if sig: s += f'   <property name="tbSignature" stdset="0"><string>{sig}</string></property>\n'
    if id_ is not None: s += f'   <property name="tbID" stdset="0"><number>{id_}</number></property>\n'
    if layout: s += f'   <property name="tbLayout" stdset="0"><string>{layout}</string></property>\n'
    s += extra
    for k, v in (props or {}).items():
        if isinstance(v, int): s += f'   <property name="{k}" stdset="0"><number>{v}</number></property>\n'
        else: s += f'   <property name="{k}" stdset="0"><string>{v}</string></property>\n'
    s += '  </widget>\n'
    out.append(s)
pieces = ["TopLeft","Top","TopRight","Left","Centre","Right","BottomLeft","Bottom","BottomRight"]
def panel(id_, x, y, wd, ht, layout):
    props = {f"cp_bsVi_C00{i+1}": f"BatchPanel{p}.png" for i, p in enumerate(pieces)}
    props["cp_bsVi_C010"] = 1
    w("CXBackSquareView", f"panel{id_}", x, y, wd, ht, "bsVi", id_, layout, props)
def button(name, id_, x, y, wd, text, layout="2121"):
    w("CXButton", name, x, y, wd, 24, "cBtn", id_, layout,
      {"cp_cBtn_C001": "ButtonNormal.png", "cp_cBtn_C002": "ButtonPressed.png", "cp_cBtn_C004": 1,
       "cp_Cxvw_A001": id_, "cp_Cxvw_A002": text})
def toggle(name, id_, x, y):
    w("CXToggleButton", name, x, y, 28, 24, "tBtn", id_, "2121",
      {"cp_tBtn_C001": "ButtonNormal.png", "cp_tBtn_C002": "ButtonPressed.png", "cp_tBtn_C004": 1,
       "cp_tBtn_D001": "ButtonOn.png", "cp_tBtn_D002": "ButtonOffPressed.png", "cp_Cxvw_A001": id_})
def label(name, x, y, wd, text, layout="2121", ht=24, align="Qt::AlignLeft|Qt::AlignVCenter", sig=None, id_=None):
    w("QLabel", name, x, y, wd, ht, sig, id_, layout, None, text,
      f'   <property name="alignment"><set>{align}</set></property>\n'
      '   <property name="styleSheet"><string>color: #C8C8CC;</string></property>\n')
def field(name, id_, x, y, wd):
    w("CXTextControl", name, x, y, wd, 22, "TxCT", id_, "2121", {"cp_TxCT_C004": 0, "cp_Cxvw_A001": id_})

# the table and its panel
panel(2000, 6, 6, W - 12, 300, "1122")
w("CXBatchProcessorGUI", "files", 12, 12, W - 38, 274, "bprG", 1000, "1122",
  {"cp_sClV_C002": 1001, "cp_sClV_C003": 1000}, extra='   <property name="focusPolicy"><enum>Qt::StrongFocus</enum></property>\n')
w("QScrollBar", "filesBar", W - 26, 12, 14, 274, "sClV", 1000, "1022", None, None,
  '   <property name="orientation"><enum>Qt::Vertical</enum></property>\n')
w("QScrollBar", "filesHBar", 12, 286, W - 38, 14, "sClV", 1001, "2122", None, None,
  '   <property name="orientation"><enum>Qt::Horizontal</enum></property>\n')
# the strip
w("CXBatchProcessorCntrlGUI", "strip", 6, 312, W - 12, 222, "bpcG", 1001, "2122")
panel(2001, 6, 312, 300, 162, "2121")
panel(2002, 312, 312, 250, 162, "2121")
panel(2003, 568, 312, W - 574, 162, "2122")
panel(2004, 6, 480, W - 12, 54, "2122")
steps = ["Remove DC offset", "Effects chain", "Fade in / out", "Normalize", "Dither"]
for n, text in enumerate(steps):
    y = 318 + 30 * n
    toggle(f"step{n}", 2100 + n, 14, y)
    label(f"stepLabel{n}", 48, y, 160, text)
button("effx", 2213, 214, 348, 84, "Effx")
button("editFades", 2152, 214, 378, 84, "Edit…")
button("editNormalize", 2153, 214, 408, 84, "Edit…")
outs = [("Format", 4001), ("Bits", 4002), ("Channels", 4003), ("Rate", 4004), ("Quality", 4005)]
for i, (text, id_) in enumerate(outs):
    y = 318 + 24 * i
    label(f"outLabel{i}", 320, y, 70, text, ht=22, align="Qt::AlignRight|Qt::AlignVCenter")
    field(f"out{i}", id_, 396, y, 156)
toggle("addExtension", 4006, 320, 440)
label("addExtensionLabel", 352, 440, 110, "Add extension")
button("outputFormat", 4100, 466, 440, 88, "Format…")
label("destinationLabel", 576, 318, W - 590, "Destination folder:", layout="2122", ht=18)
label("destination", 576, 336, W - 590, "", layout="2122", ht=32, sig="stTW", id_=3000,
      align="Qt::AlignLeft|Qt::AlignTop")
button("chooseFolder", 2217, 576, 372, 84, "Choose…")
label("presetsLabel", 576, 398, 56, "Preset:", ht=24)
button("loadPreset", 2301, 634, 398, 56, "Load…")
button("savePreset", 2302, 694, 398, 56, "Save…")
button("reset", 2300, 576, 440, 84, "Reset")
button("addFiles", 2214, 14, 488, 84, "Add Files…")
button("editItem", 2218, 102, 488, 64, "Edit")
button("remove", 2215, 170, 488, 70, "Remove")
button("clear", 2216, 244, 488, 60, "Clear")
label("status", 312, 486, W - 318 - 214, "Stop", layout="2122", ht=18, sig="stTW", id_=2251)
w("QProgressBar", "progress", 312, 508, W - 318 - 214, 14, "ctrW", 2252, "2122", None, None,
  '   <property name="maximum"><number>1000</number></property>\n   <property name="value"><number>0</number></property>\n   <property name="textVisible"><bool>false</bool></property>\n')
button("runAll", 4200, W - 208, 494, 86, "Run All", layout="2222")
button("runSelected", 4201, W - 118, 494, 106, "Run Selected", layout="2222")

head = f'''<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>CXBatchProcessorDocWnd</class>
 <widget class="QWidget" name="CXBatchProcessorDocWnd">
  <property name="geometry"><rect><x>60</x><y>60</y><width>{W}</width><height>{H}</height></rect></property>
  <property name="minimumSize"><size><width>{W}</width><height>{H}</height></size></property>
  <property name="windowTitle"><string>Batch Processor</string></property>
  <property name="tbName" stdset="0"><string>CXBatchProcessorDocWnd</string></property>
  <property name="tbWindowClass" stdset="0"><string>document</string></property>
  <property name="tbAttributes" stdset="0"><string>closeBox,resizable,inWindowMenuBar</string></property>
'''
tail = ''' </widget>
 <customwidgets>
  <customwidget><class>CXBackSquareView</class><extends>QWidget</extends><header>CXBackSquareView.h</header></customwidget>
  <customwidget><class>CXBatchProcessorGUI</class><extends>QWidget</extends><header>CXBatchProcessorGUI.h</header></customwidget>
  <customwidget><class>CXBatchProcessorCntrlGUI</class><extends>QWidget</extends><header>CXBatchProcessorCntrlGUI.h</header></customwidget>
  <customwidget><class>CXButton</class><extends>QWidget</extends><header>CXButton.h</header></customwidget>
  <customwidget><class>CXToggleButton</class><extends>QWidget</extends><header>CXButton.h</header></customwidget>
  <customwidget><class>CXTextControl</class><extends>QWidget</extends><header>CXTextControl.h</header></customwidget>
 </customwidgets>
 <resources/>
 <connections/>
</ui>
'''
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Nibs", "BatchProcessor",
                  "CXBatchProcessorDocWnd.ui"), "w").write(head + "".join(out) + tail)
