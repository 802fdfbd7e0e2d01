// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.h"

#include <QStringList>

/// Answers every message box with OK and keeps it, in order, in `boxes` (a QList or a
/// std::vector of MessageBoxRequest that outlives the handler).
template <typename Boxes>
void RecordMessageBoxes(Boxes &boxes)
{
    SetMessageBoxHandlerForTesting([&boxes](const MessageBoxRequest &request) {
        boxes.push_back(request);
        return IDOK;
    });
}

/// The texts of the boxes of one kind, in the order they came.
template <typename Boxes>
QStringList TextsOfKind(const Boxes &boxes, MessageBoxKind kind)
{
    QStringList texts;
    for (const MessageBoxRequest &box : boxes) {
        if (box.Kind == kind)
            texts << box.Text;
    }
    return texts;
}
