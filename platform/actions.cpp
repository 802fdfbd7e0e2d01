// SPDX-License-Identifier: MIT
#include "platform/actions.h"

bool TAction::Execute()
{
    if (!OnExecute)
        return false;
    // A copy, so that a handler may replace the action's own handler while it runs.
    auto handler = OnExecute;
    handler();
    return true;
}

TAction *TActionList::Add(QString name, TShortCut shortCut, std::function<void()> onExecute)
{
    m_actions.push_back(std::make_unique<TAction>(std::move(name), shortCut, std::move(onExecute)));
    return m_actions.back().get();
}

TAction *TActionList::FindShortCut(TShortCut code) const
{
    if (code == 0)
        return nullptr;
    for (const auto &action : m_actions) {
        if (action->ShortCut == code)
            return action.get();
    }
    return nullptr;
}

bool TActionList::IsShortCut(TShortCut code)
{
    TAction *action = FindShortCut(code);
    if (!action)
        return false;
    action->Execute();
    return true;
}
