// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QColor>

/// The framework's colour values: plain colours are 0x00BBGGRR; a value with the top bit set
/// names a system colour by its index in the low byte and follows the desktop's palette.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor SystemColor(unsigned index) { return static_cast<TColor>(0x80000000u | index); }
constexpr TColor clWindow = SystemColor(5);
// clWindowText (index 8) is declared with the font, whose default colour it is.
static_assert(clWindowText == static_cast<TColor>(0x80000008u));
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);

/// True for a value that names a system colour.
constexpr bool IsSystemColor(TColor color) { return (static_cast<unsigned>(color) & 0x80000000u) != 0; }

/// The colour to paint with: a plain value as it is, a system colour from the application's
/// palette (fixed classic values while no GUI application exists). Opaque.
QColor ColorToQColor(TColor color);
/// A plain 0x00BBGGRR value; alpha is dropped.
TColor QColorToColor(const QColor &color);
/// A system colour becomes its current plain value; a plain value is returned as it is.
TColor ColorToRGB(TColor color);
