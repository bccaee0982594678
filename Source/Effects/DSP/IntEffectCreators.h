// The built-in effects entered in the effect framework's creators table (CAudioEffectCreators): the
// effects of the slots' index table, each with the pane of its window, made and initialized at the rate
// a slot gives (44100 Hz for 0, before the audio driver knows its rate; the equaliser, whose initialization
// takes no rate, is given it afterwards); and by kind the Mix ('eMix') and the loop cross-fader ('eXFL'),
// made but not initialized (their maker gives them their selections or their loop). The program's start-up calls it once; calling it again changes nothing.
//
//   6 parametric filter   7 seven-band EQ   8 FDN reverb   9 chorus   (10: none)
//   11 to 15 the state-variable filter of type 0, 1, 2, 4 and 3   16 stereoizer   17 delay with feedback
//   18 dual delay   19 multi-tap delay   20 all-pass reverb (the two reverbs share one pane)
#pragma once

void RegisterIntEffectCreators();
