// Enumerations and event types shared by the board guide controls.
#pragma once

#include "kit/kernel/Types.h"

#include <QString>
#include <cstdint>
#include <functional>

enum THighlightType : std::uint8_t { htOptions, htSettings, htCalibration };
enum TJumperState : std::uint8_t { jsOpen, jsLeft, jsRight };
enum TOrientationType : std::uint8_t { otUp, otDown, otLeft, otRight };

using TRadioPanelChangeEvent = std::function<void(TObject* Sender)>;
using TPCIEvent = std::function<QString(TObject* Sender, std::int32_t CardIndex)>;
using TCalibEvent = std::function<QString(TObject* Sender, std::uint8_t Channel, bool& ItsAllBad)>;

// Sent to a board image panel to start the guided walk at its first circle.
constexpr unsigned WM_STARTWALK = WM_USER + 162;
