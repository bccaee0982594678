// The audio dialogs the program's entry installs (InstallAudioDialogs): the master outputs' and the audio
// preferences' routing dialogs behind the shell's seams (CAppSeams::SetOutputAssignmentDialog,
// SetInputAssignmentDialog), the audio device dialog behind the driver router
// (CAudioDriverRouter::SetAudioDeviceDialog), and the new-file format dialog as the audio file factory
// GUI's getNewFilePrms hook (the caller's values shown). Main thread, before the application runs.
#pragma once

void InstallAudioDialogs();
// Every seam and hook back to none.
void RemoveAudioDialogs();
