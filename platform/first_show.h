// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

/// Runs `work` once, at the first showing of `widget` (its show event, when the widget and its
/// children have their places but before it maps), for what can only be judged then.
void OnFirstShow(QWidget &widget, std::function<void()> work);
