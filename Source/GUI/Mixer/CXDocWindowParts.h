// What the mixer's windows make alike: the background images ('cImg' of the IDs given, each that is there)
// made in place of their placeholders and moved behind their siblings, and the strips of the input and
// recorder windows made over the window's root and bound. Each throws the code of what cannot be made.
#pragma once

#include <memory>

#include "System/MacTypes.h"
#include "Toolbox/Controls.h"

class CAudioGenerator;
class CAudioInput;
class CManager;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioInputGUI;
class CXAudioInputManagerGUI;
class CXWindow;

void CXPutBackgroundImages(CXWindow& inWindow, SInt32 inFirstID, SInt32 inLastID);
inline void CXPutBackgroundImage(CXWindow& inWindow) { CXPutBackgroundImages(inWindow, 1000, 1000); }

// Whether a strip's refused binding ends the window's set-up.
enum class ECXBinding { Thrown, Ignored };

// Binds the strip made over the root (FinishCreate's failure thrown) to the model, its refusal thrown or
// ignored; the strip is the holder's from its FinishCreate on, so that it goes with the window.
template <class TStrip>
void CXMakeBoundStrip(std::unique_ptr<TStrip>& outStrip, ControlRef inRoot, CManager* inModel, ECXBinding inBinding);

// The switch of an input or recorder ('tBtn' 10301) bound to the generator (a refusal ignored).
void CXMakeInputSwitch(std::unique_ptr<CXAudioInputGUI>& outSwitch, ControlRef inRoot, CAudioGenerator* inGenerator);
// The input's chooser over the root's 'aimG' buttons, bound to the input's input manager: "nilP" for a
// null input or one without an input manager (nothing made).
void CXMakeInputChooser(std::unique_ptr<CXAudioInputManagerGUI>& outChooser, ControlRef inRoot, CAudioInput* inInput);
