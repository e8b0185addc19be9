// Small feedback routines the screens share: the error chirp, waiting for
// the next event, a quick look for Esc, and the spinner's next character.
#pragma once

// The error sound.
void chirp();
// Waits for the next event of any kind but a mouse movement; its type.
int wait();
// 1 when a key was waiting and it was Esc; any other waiting key is lost.
int chkESCKey();
// The next character of the cycle \ | / - (one position for the program).
char spinChar();
