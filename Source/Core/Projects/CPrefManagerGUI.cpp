#include "Core/Projects/CPrefManagerGUI.h"

CPrefManagerGUI::CPrefManagerGUI() = default;

CPrefManagerGUI::~CPrefManagerGUI() = default;
