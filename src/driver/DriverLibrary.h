#pragma once
// Run-time binding to the card maker's driver library. The program starts and
// runs without the library; it is looked for only when LoadDriverLibrary is
// called, and then stays loaded until the process ends.

#include <cstdint>
#include <string>

extern "C" {
// The one entry point the program calls: the number of installed cards.
typedef int32_t (*TGetNumCards)();
}

// Loads the library and looks up all 33 entry points. Does nothing once a run
// has found every one; otherwise loads again and overwrites the entry variables.
// A library that cannot be loaded leaves everything as it was. Reports nothing
// to the user; the logging category settings.driver says why at its info level.
void LoadDriverLibrary();

// True only after a run that found all 33 entry points.
bool DriverLibraryAvailable();

// One variable per entry point, named after it; null until found. Only
// GetNumCards is called, so the others stay opaque addresses.
extern TGetNumCards GetNumCards;
extern void* QueryCardInfo;
extern void* QueryBARBase;
extern void* WaitForIRQ;
extern void* COSWaitForIRQ;
extern void* WDGHandleIRQ;
extern void* AbortRequest;
extern void* CloseCard;
extern void* WDGInit;
extern void* WDGSetTimeout;
extern void* WDGSetResetDuration;
extern void* WDGPet;
extern void* WDGReadTemp;
extern void* WDGReadStatus;
extern void* WDGStart;
extern void* WDGStop;
extern void* EmergencyReboot;
extern void* InPortB;
extern void* OutPortB;
extern void* InPort;
extern void* OutPort;
extern void* InPortL;
extern void* OutPortL;
extern void* InPortDWord;
extern void* OutPortDWord;
extern void* RelInPortB;
extern void* RelOutPortB;
extern void* RelInPort;
extern void* RelOutPort;
extern void* RelInPortL;
extern void* RelOutPortL;
extern void* RelInPortDWord;
extern void* RelOutPortDWord;
