// What the effect windows' suites share: an effect of parameters whose texts the test writes (markup,
// long and broken texts, texts it refuses), that counts what the rows read and can host an editor.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Effects/Hosting/CAudioEffect.h"

namespace effects_test {

class RowsEffect : public CAudioEffect {
public:
  struct Parameter {
    std::string name;
    std::string label;
    std::string display;
    float value = 0.0f;
    bool refuses = false;  // every text of it refused
  };

  explicit RowsEffect(SInt32 inCount = 0) {
    for (SInt32 i = 0; i < inCount; ++i)
      parameters.push_back({"Param " + std::to_string(i), "dB", "v" + std::to_string(i), float(i) / float(inCount)});
  }
  ~RowsEffect() override { Lock(); }

  SInt16 GetEffectName(StringPtr outName) override { return Put("Rows Effect", outName); }
  SInt32 GetNumOfParameters() override { return SInt32(parameters.size()); }
  float GetParameterValue(SInt32 inIndex) override { return Valid(inIndex) ? parameters[size_t(inIndex)].value : 0.0f; }
  SInt16 GetParameterName(SInt32 inIndex, StringPtr outText) override { return Text(inIndex, &Parameter::name, outText); }
  SInt16 GetParameterLabel(SInt32 inIndex, StringPtr outText) override { return Text(inIndex, &Parameter::label, outText); }
  SInt16 GetParameterDisplay(SInt32 inIndex, StringPtr outText) override {
    if (Valid(inIndex)) displayReads.push_back(inIndex);
    return Text(inIndex, &Parameter::display, outText);
  }
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override {
    if (!Valid(inIndex)) return 2397;
    parameters[size_t(inIndex)].value = inValue;
    parameters[size_t(inIndex)].display = std::to_string(int(inValue * 100.0f)) + "%";
    return 0;
  }
  Boolean HasCustomEditor() override { return editor; }
  SInt16 EditorOpen(WindowRef) override {
    calls.push_back("EditorOpen");
    return editorOpenResult;
  }
  // The form of an editor in a view of the window, which gives its rectangle as a pointer.
  SInt16 EditorOpen(WindowRef, ControlRef inView) override {
    calls.push_back(inView != nullptr ? "EditorOpenInView" : "EditorOpenInNoView");
    editorView = inView;
    return editorOpenResult;
  }
  SInt16 GetEditorRect(Rect** outRect) override {
    if (outRect != nullptr) *outRect = editorRectGiven ? &editorRect : nullptr;
    return 0;
  }
  SInt16 EditorClose() override {
    calls.push_back("EditorClose");
    return 0;
  }
  SInt16 GetEditorRect(Rect* outRect) override {
    if (outRect != nullptr) *outRect = editorRect;
    return 0;
  }

  std::vector<Parameter> parameters;
  std::vector<SInt32> displayReads;
  std::vector<std::string> calls;
  bool editor = false;
  SInt16 editorOpenResult = 0;
  Rect editorRect{0, 0, 150, 250};
  bool editorRectGiven = true;  // false: the pointer form answers null
  ControlRef editorView = nullptr;

private:
  bool Valid(SInt32 inIndex) const { return inIndex >= 0 && size_t(inIndex) < parameters.size(); }
  static SInt16 Put(const std::string& inText, StringPtr outText) {
    const size_t length = std::min<size_t>(inText.size(), 255);
    outText[0] = UInt8(length);
    std::memcpy(outText + 1, inText.data(), length);
    return 0;
  }
  SInt16 Text(SInt32 inIndex, std::string Parameter::*inField, StringPtr outText) {
    if (!Valid(inIndex) || parameters[size_t(inIndex)].refuses) return 2397;
    return Put(parameters[size_t(inIndex)].*inField, outText);
  }
};

}  // namespace effects_test
