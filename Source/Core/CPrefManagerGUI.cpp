/*
 * Defines the defaulted constructor and destructor, which add no steps.
 */
#include "Core/CPrefManagerGUI.h"

CPrefManagerGUI::CPrefManagerGUI() = default;

CPrefManagerGUI::~CPrefManagerGUI() = default;
