// JPEG decoding through libjpeg, to 24-bit colour at full size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Both throw std::runtime_error with libjpeg's message when the data is bad.
QSize JpegImageSize(const QByteArray& data);
QImage DecodeJpeg(const QByteArray& data);
