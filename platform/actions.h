// SPDX-License-Identifier: MIT
#pragma once

#include "platform/shortcut_text.h" // TShortCut

#include <QString>

#include <functional>
#include <memory>
#include <vector>

/// One command with an optional key. An action without a handler still takes its key.
class TAction {
public:
    TAction(QString name, TShortCut shortCut, std::function<void()> onExecute)
        : Name(std::move(name)), ShortCut(shortCut), OnExecute(std::move(onExecute)) {}

    /// Runs the handler; returns whether there was one.
    bool Execute();

    QString Name;
    TShortCut ShortCut = 0;
    std::function<void()> OnExecute;
};

/// An ordered list of actions. Keys are matched here by hand rather than through Qt's shortcut
/// machinery, which fires neither of two shortcuts that share a key.
class TActionList {
public:
    /// Appends an action; the list owns it and the pointer stays valid as long as the list.
    TAction *Add(QString name, TShortCut shortCut = 0, std::function<void()> onExecute = {});

    /// Runs the first action in list order whose key is `code` and returns true: the key is taken,
    /// even when that action has no handler. False when no action carries the code (0 never matches).
    bool IsShortCut(TShortCut code);
    /// The action that `code` runs: the first in list order carrying it; null for none or for 0.
    TAction *FindShortCut(TShortCut code) const;

    int Count() const { return static_cast<int>(m_actions.size()); }
    TAction *Action(int index) const { return m_actions.at(static_cast<std::size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TAction>> m_actions;
};
