#pragma once
// JPEG files made by the tests with libjpeg itself, the library the program
// decodes with: Qt's own JPEG writer is a plugin that a build may lack (the
// Windows build's Qt has none).
#include <QByteArray>
#include <QImage>

// The image as a baseline JPEG of the given quality; empty if libjpeg refused.
QByteArray EncodeJpeg(const QImage& image, int quality);
