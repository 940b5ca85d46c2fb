#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

// fontconfig's initialisation is safe from any thread: whoever asks first
// reads the configuration, and everyone after that shares it.
TFontConfigurationLoad::TFontConfigurationLoad() : FReading([] { FcInit(); }) {}

TFontConfigurationLoad::~TFontConfigurationLoad() { Wait(); }

void TFontConfigurationLoad::Wait()
{
    if (FReading.joinable())
        FReading.join();
}
