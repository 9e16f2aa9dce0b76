// The form's state: one transition function, which also sets the toolbar and
// the key watch.
#include "qvVaziVu.h"

namespace wordhost {

void TqvWordFormEx::SetFormState(TFormState next, std::optional<bool> document)
{
    m_state = next;
    if (document)
        m_documentOpen = *document;
    switch (next) {
    case TFormState::Created:
        // The buttons keep their designed state until the form is shown.
        m_showingChanged = false;
        return;
    case TFormState::Shown:
        m_showingChanged = false;
        break;
    case TFormState::Opening:
        m_showingChanged = true;
        break;
    case TFormState::Ready:
        wdfStartHook();
        break;
    case TFormState::EngineLost:
        // Nothing of the dead engine's is watched while its end is told.
        wdfStopHook(false);
        break;
    case TFormState::Closing:
        m_showingChanged = false;
        break;
    }
    UpdateToolButtons();
}

} // namespace wordhost
