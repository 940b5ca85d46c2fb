// The binding as the program uses it, in a process of its own: loads the
// maker's library by its plain name and prints what it found, "cards N" or
// "unavailable". The driver tests copy this program into folders of their
// choosing to see which CARDLINK.dll a plain name reaches.
#include "driver/DriverLibrary.h"

#include <cstdio>

int main()
{
    LoadDriverLibrary();
    if (DriverLibraryAvailable())
        std::printf("cards %d\n", int(GetNumCards()));
    else
        std::printf("unavailable\n");
    return 0;
}
