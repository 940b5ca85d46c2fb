// The system's font configuration, read ahead of Qt's first look at the fonts.
// On Linux, fontconfig reads its configuration files and font caches the first
// time anyone asks it anything: at start-up that is most of what the first
// text costs, about a quarter of the instructions up to the first paint. Begun
// on a thread of its own at once, it is read while Qt connects to the display
// and loads its plugins, and Qt finds it ready. On Windows there is nothing to
// read ahead.
#pragma once

#include <thread>

class TFontConfigurationLoad {
public:
    TFontConfigurationLoad(); // begins reading
    ~TFontConfigurationLoad(); // waits, if nobody did
    TFontConfigurationLoad(const TFontConfigurationLoad&) = delete;
    TFontConfigurationLoad& operator=(const TFontConfigurationLoad&) = delete;

    // Returns once the configuration is read; from then on Qt may look at the
    // fonts. Waiting again returns at once.
    void Wait();

private:
    std::thread FReading;
};
