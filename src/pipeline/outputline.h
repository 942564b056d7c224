#pragma once

#include <QString>
#include <QtGlobal>

namespace veltrum::pipeline {

// A Windows COLORREF, 0x00BBGGRR. Kept in that form because it is what the
// rows carry everywhere (the pane, the --jsonl output); 0 means "no colour".
using Colour = quint32;

namespace colours {
inline constexpr Colour None = 0;
inline constexpr Colour White = 0x00FFFFFF;     // blank separator rows
inline constexpr Colour PaleBlue = 0x00FFD1CF;  // progress rows
inline constexpr Colour PaleGreen = 0x00D1FCD6; // output-folder notices
inline constexpr Colour Red = 0x000000FF;       // errors
inline constexpr Colour PaleYellow = 0x00B9F5FF; // warnings: the run did its work, but not all of it came out
} // namespace colours

// A COLORREF's three channels.
struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Red sits in the low byte of a COLORREF.
constexpr Rgb rgbOf(Colour colour)
{
    return Rgb{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

// One row of the output pane: text and colour travel together.
struct OutputLine
{
    QString text;
    Colour colour = colours::None;
    // The whole text when the row shows a shortened form of it (a found file
    // relative to the scanned folder); empty when the row shows it all.
    QString fullText;

    friend bool operator==(const OutputLine &, const OutputLine &) = default;
};

} // namespace veltrum::pipeline

// Rows move by memcpy when the pane's list grows: a million rows otherwise
// cost a long pause each time the list doubles.
Q_DECLARE_TYPEINFO(veltrum::pipeline::OutputLine, Q_RELOCATABLE_TYPE);
