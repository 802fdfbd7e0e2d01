// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

/// For the end-to-end tests, which cannot look into the widgets: where the environment names
/// a file in QUORVANE_LAYOUT_REPORT, `window` writes into it, once it has shown, its font and
/// one line per visible label and push button, with the width it has and the width its text
/// needs. Elsewhere nothing happens.
void WriteLayoutReportWhenShown(QWidget &window);
