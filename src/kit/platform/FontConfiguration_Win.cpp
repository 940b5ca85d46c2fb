#include "FontConfiguration.h"

// Windows keeps its fonts loaded for every program: nothing to read ahead.
TFontConfigurationLoad::TFontConfigurationLoad() = default;

TFontConfigurationLoad::~TFontConfigurationLoad() = default;

void TFontConfigurationLoad::Wait() {}
