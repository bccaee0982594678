#!/usr/bin/env python3
"""Writes the nib windows of the delay family's effect panes into Resources/Nibs/Effx/.

Each pane has a window for files of two channels ("...2GUI", also the slots' window) and one for a file
of one channel ("...1GUI"): the same knobs without what only two channels use (the right gain fader and
bar, the right channel's controls of the dual delay, the taps' stereo positions). Knobs are 40 x 40 with
a caption above and their value field below; the gain strip sits at the right.
Run it again after changing a layout here."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "Resources", "Nibs", "Effx")
CELL_W, CELL_H = 72, 84


def prop(name, value, kind="string"):
    return f'<property name="{name}" stdset="0"><{kind}>{value}</{kind}></property>'


def geometry(x, y, w, h):
    return f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>'


def widget(cls, name, x, y, w, h, sig=None, ident=None, props=(), children=""):
    lines = [f'<widget class="{cls}" name="{name}">', geometry(x, y, w, h)]
    if sig:
        lines.append(prop("tbSignature", sig))
        lines.append(prop("tbID", ident, "number"))
    lines.extend(props)
    lines.append(children)
    lines.append("</widget>")
    return "\n".join(l for l in lines if l)


def label(name, x, y, w, text, align="Qt::AlignHCenter|Qt::AlignVCenter"):
    """A caption in a light text style of the dark panels: 132 centred, 1100 to the left."""
    traits = 132 if "AlignHCenter" in align else 1100
    return (f'<widget class="QLabel" name="{name}">{geometry(x, y, w, 14)}'
            f'<property name="text"><string>{text}</string></property>'
            f'<property name="alignment"><set>{align}</set></property>'
            f'{prop("tbTextTraits", traits, "number")}</widget>')


PANEL_PIECES = ["TopLeft", "Top", "TopRight", "Left", "Centre", "Right", "BottomLeft", "Bottom", "BottomRight"]


def panel(ident, x, y, w, h):
    """A dark panel ('bsVi') of the nine EffectPanePanel pieces, moved behind the controls by the pane."""
    pieces = [prop(f"cp_bsVi_C{n + 1:03d}", f"EffectPanePanel{p}.png") for n, p in enumerate(PANEL_PIECES)]
    return widget("CXBackSquareView", f"panel{ident}", x, y, w, h, "bsVi", ident,
                  pieces + [prop("cp_bsVi_C010", 1, "number")])


def field(name, x, y, w, sig, ident):
    cls = "CXFloatEditCntrl" if sig == "flEc" else "CXEditNumCntrl"
    return widget(cls, name, x, y, w, 18, sig, ident,
                  [prop("cp_TxCT_C002", 1102, "number"), prop("cp_TxCT_C004", 1, "number")])


def knob(name, x, y, ident, caption, field_kind, unit=""):
    """A knob cell at (x, y): caption, the 40 x 40 knob, its value field (kind 0 'Enct', 1 'flEc')."""
    parts = [label(name + "Caption", x, y, CELL_W, caption)]
    parts.append(widget("CXRotarySlider", name, x + (CELL_W - 40) // 2, y + 16, 40, 40, "RotS", ident,
                        [prop("cp_RotS_C001", 1, "number"), prop("cp_RotS_C002", 64, "number"),
                         prop("cp_RotS_C003", "Knob"), prop("cp_RotS_C006", 1, "number")]))
    parts.append(field(name + "Field", x + 6, y + 60, CELL_W - 12 - (18 if unit else 0),
                       "flEc" if field_kind else "Enct", ident + 1))
    if unit:
        parts.append(label(name + "Unit", x + CELL_W - 24, y + 62, 24, unit, "Qt::AlignLeft|Qt::AlignVCenter"))
    return "\n".join(parts)


def tempo(name, x, y, ident):
    return "\n".join([label(name + "Caption", x, y, CELL_W, "Tempo"),
                      field(name, x + 6, y + 38, CELL_W - 12, "flEc", ident),
                      label(name + "Unit", x, y + 60, CELL_W, "BPM")])


def toggle(name, x, y, ident, caption):
    return "\n".join([
        widget("CXToggleButton", name, x + (CELL_W - 28) // 2, y + 16, 28, 24, "tBtn", ident,
               [prop("cp_tBtn_C001", "ButtonNormal.png"), prop("cp_tBtn_C002", "ButtonPressed.png"),
                prop("cp_tBtn_C004", 1, "number"), prop("cp_tBtn_D001", "ButtonOn.png"),
                prop("cp_tBtn_D002", "ButtonOffPressed.png")]),
        label(name + "Caption", x, y, CELL_W, caption)])


STRIP_W, STRIP_H = 112, 222


def gain_strip(x, y, channels):
    """The effect's output gain: clip lights, bars and faders per channel, the gains and peaks below."""
    kids = [label("gainCaption", 0, 0, STRIP_W, "Output")]
    for c in range(channels):
        side = "left" if c == 0 else "right"
        kids.append(widget("CXVMeterPeak", side + "Light", 8 + 10 * c, 20, 8, 6, "VmtP", 10160 + c,
                           [prop("cp_VmtP_C001", "ClipLit.png"), prop("cp_VmtP_C002", "ClipUnlit.png"),
                            prop("cp_VmtP_C003", 1, "number")]))
        kids.append(widget("CXVMeter", side + "Bar", 8 + 10 * c, 30, 8, 144, "Vmtr", 10150 + c,
                           [prop("cp_Vmtr_C001", "VMeterLit.png"), prop("cp_Vmtr_C002", "VMeterUnlit.png"),
                            prop("cp_Vmtr_C003", "true", "bool"), prop("cp_Vmtr_C004", 1, "number")]))
        kids.append(widget("CXPictureSlider", side + "Fader", 34 + 30 * c, 30, 24, 144, "PctS", 10152 + c,
                           [prop("cp_PctS_C001", "FaderTrack.png"), prop("cp_PctS_C002", "FaderKnob.png"),
                            prop("cp_PctS_C003", "FaderKnobPressed.png"), prop("cp_PctS_C004", "false", "bool"),
                            prop("cp_PctS_C006", 1, "number")]))
        kids.append(field(side + "Gain", 4 + 54 * c, 180, 50, "flEc", 10154 + c))
        kids.append(widget("CXVMeterPeakValue", side + "Peak", 4 + 54 * c, 202, 48, 16, "VmpV", 10156 + c,
                           [prop("cp_VmpV_C001", "FieldLight.png"), prop("cp_VmpV_C002", 1001, "number"),
                            prop("cp_VmpV_C003", 2, "number"), prop("cp_VmpV_C004", 7, "number"),
                            prop("cp_VmpV_C005", 1, "number")]))
    return widget("QWidget", "gainStrip", x, y, STRIP_W, STRIP_H, "asgG", 13000, children="\n".join(kids))


CUSTOM = ["CXBackSquareView:CXBackSquareView.h", "CXRotarySlider:CXPictureSlider.h", "CXPictureSlider:CXPictureSlider.h", "CXToggleButton:CXButton.h",
          "CXFloatEditCntrl:CXFloatEditCntrl.h", "CXEditNumCntrl:CXEditNumCntrl.h", "CXVMeter:CXVMeter.h",
          "CXVMeterPeak:CXVMeterPeak.h", "CXVMeterPeakValue:CXVMeterPeakValue.h"]


def window(name, title, pane_class, sig, ident, width, height, body):
    custom = "\n".join(f"  <customwidget><class>{c}</class><extends>QWidget</extends><header>{h}</header></customwidget>"
                       for c, h in (e.split(":") for e in [pane_class + ":" + pane_class + ".h"] + CUSTOM))
    pane = widget(pane_class, "pane", 0, 0, width, height, sig, ident, children=body)
    text = f"""<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>{name}</class>
 <widget class="QWidget" name="{name}">
  {geometry(0, 0, width, height)}
  <property name="windowTitle"><string>{title}</string></property>
  {prop("tbName", name)}
  {prop("tbWindowClass", "plain")}
{pane}
 </widget>
 <customwidgets>
{custom}
 </customwidgets>
 <resources/>
 <connections/>
</ui>
"""
    with open(os.path.join(OUT, name + ".ui"), "w") as out:
        out.write(text)


def row_pane(name, title, pane_class, sig, ident, rows, channels, row_panels=False):
    """Rows of cells (each a function of x, y) left of the gain strip, on dark panels: one behind the rows
    (or one per row but the last, which shares the last one's), one behind the strip."""
    body, width = [], 0
    for r, cells in enumerate(rows):
        x = 12
        for cell in cells:
            body.append(cell(x, 12 + r * CELL_H))
            x += getattr(cell, "span", 1) * CELL_W
        width = max(width, x)
    height = max(12 + len(rows) * CELL_H, STRIP_H + 24)
    panels = []
    if row_panels:
        for r in range(len(rows) - 1):
            h = CELL_H - 2 if r < len(rows) - 2 else height - 8 - (6 + r * CELL_H)
            panels.append((6, 6 + r * CELL_H, width - 4, h))
    else:
        panels.append((6, 6, width - 4, height - 12))
    panels.append((width + 4, 6, STRIP_W + 8, STRIP_H + 12))
    body = [panel(2000 + n, *p) for n, p in enumerate(panels)] + body
    body.append(gain_strip(width + 8, 12, channels))
    window(name, title, pane_class, sig, ident, width + 8 + STRIP_W + 12, height, "\n".join(body))


def cell_knob(*args):
    return lambda x, y: knob(args[0], x, y, *args[1:])


def cell_tempo(name, ident):
    return lambda x, y: tempo(name, x, y, ident)


def cell_toggle(name, ident, caption):
    return lambda x, y: toggle(name, x, y, ident, caption)


def chorus_and_stereoizer():
    for channels in (2, 1):
        row_pane(f"CXEfxChorus{channels}GUI", "Chorus", "CXEfxChorusGUI", "efxC", 6106, [
            [cell_knob("delay", 4000, "Delay", 1, "ms"), cell_knob("depth", 4010, "Depth", 1),
             cell_knob("rate", 4020, "Rate", 1, "Hz"), cell_knob("balance", 4030, "Mix", 1)],
            [cell_toggle("bypass", 4300, "Bypass")]], channels)
        row_pane(f"CXEfxStereoizer{channels}GUI", "Stereoizer", "CXEfxStereoizerGUI", "eStz", 6108, [
            [cell_knob("delay", 4000, "Delay", 1, "ms")],
            [cell_toggle("bypass", 4300, "Bypass")]], channels)


def cell_caption(name, text):
    return lambda x, y: label(name, x, y + 36, CELL_W, text)


def delay_line(prefix, offset):
    return [cell_knob(prefix + "Delay", 4000 + offset, "Delay", 0, "ms"), cell_tempo(prefix + "Tempo", 4004 + offset),
            cell_knob(prefix + "Feedback", 4010 + offset, "Feedback", 1),
            cell_knob(prefix + "CutOff", 4020 + offset, "Cut-off", 0, "Hz")]


def delays():
    for channels in (2, 1):
        row_pane(f"CXEfxDelayWFbk{channels}GUI", "Delay", "CXEfxDelayWFbkGUI", "eDFx", 6110, [
            delay_line("", 0) + [cell_knob("balance", 4030, "Mix", 1)],
            [cell_toggle("bypass", 4300, "Bypass")]], channels)
        lines = [[cell_caption("leftCaption", "Left" if channels == 2 else "")] + delay_line("left", 0)]
        last = [cell_caption("mixCaption", ""), cell_knob("balance", 4030, "Mix", 1)]
        if channels == 2:
            lines.append([cell_caption("rightCaption", "Right")] + delay_line("right", 10000))
            last.append(cell_toggle("link", 4200, "Link"))
        last.append(cell_toggle("bypass", 4300, "Bypass"))
        row_pane(f"CXEfxDualDelayWFbk{channels}GUI", "Dual Delay", "CXEfxDualDelayWFbkGUI", "eDDx", 6112,
                 lines + [last], channels)


def cell_fader(name, ident):
    """A tap's delay: the fader lying down over two cells, its milliseconds below."""
    def cell(x, y):
        return "\n".join([
            label(name + "Caption", x, y, 2 * CELL_W, "Delay"),
            widget("CXPictureSlider", name, x + 2, y + 22, 140, 24, "PctS", ident,
                   [prop("cp_PctS_C001", "HFaderTrack.png"), prop("cp_PctS_C002", "HFaderKnob.png"),
                    prop("cp_PctS_C003", "HFaderKnobPressed.png"), prop("cp_PctS_C004", "false", "bool"),
                    prop("cp_PctS_C005", 1, "number"), prop("cp_PctS_C006", 1, "number")]),
            field(name + "Field", x + 44, y + 60, 56, "flEc", ident + 1),
            label(name + "Unit", x + 102, y + 62, 24, "ms", "Qt::AlignLeft|Qt::AlignVCenter")])
    cell.span = 2
    return cell


def multi_tap():
    for channels in (2, 1):
        rows = []
        for k in range(4):
            b = 3100 + 100 * k
            row = [cell_caption(f"tap{k + 1}Caption", f"Tap {k + 1}"), cell_fader(f"tap{k + 1}Delay", b),
                   cell_tempo(f"tap{k + 1}Tempo", b + 3), cell_knob(f"tap{k + 1}Feedback", b + 10, "Feedback", 1),
                   cell_knob(f"tap{k + 1}CutOff", b + 20, "Cut-off", 0, "Hz"),
                   cell_knob(f"tap{k + 1}Level", b + 30, "Level", 1)]
            if channels == 2:
                row.append(cell_knob(f"tap{k + 1}Position", b + 40, "Pan", 0))
            rows.append(row)
        rows.append([cell_caption("mixCaption", ""), cell_knob("balance", 3000, "Mix", 1),
                     cell_toggle("bypass", 4300, "Bypass")])
        row_pane(f"CXEfxMultiTapDelayWFbk{channels}GUI", "Multi-Tap Delay", "CXEfxMultiTapDelayWFbkGUI", "eMtD", 6114,
                 rows, channels, row_panels=True)


if __name__ == "__main__":
    chorus_and_stereoizer()
    delays()
    multi_tap()
