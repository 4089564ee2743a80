#pragma once

#include "PelmCore/stores/SecureStore.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/controls/WorkspaceSheet.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace Pelmora {

class OnboardingStep;
class PelmButton;
class WorkspaceModel;

// The first-run guide: the two connections a new user needs, whether each is in place, the sheet
// that makes each, and a way on. Finishing and skipping are the same: the guide counts as done and
// closes. Readiness is asked afresh whenever the guide is shown.
class OnboardingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{620, 500};

    // The title of the configured model provider when it is ready to answer (its key is stored,
    // or it needs none); absent otherwise.
    using AIReadiness = std::function<std::optional<QString>()>;
    // The stored configuration's provider, ready when it needs no key or `secrets` holds one for it.
    static AIReadiness storedAIReadiness(PelmCore::SecureStore secrets);

    OnboardingView(WorkspaceModel &model, PelmCore::WorkspaceBindingStore bindings, AIReadiness aiReadiness,
                   QWidget *parent = nullptr);

    // A verified identity, or else a usable stored binding that the helper can read with.
    bool notionReady() const;

Q_SIGNALS:
    // The connection sheet or the AI settings, shown over the guide.
    void sheetRequested(WorkspaceSheet::Sheet sheet);
    void closeRequested();

private:
    void refresh();
    void finish();

    WorkspaceModel &m_model;
    PelmCore::WorkspaceBindingStore m_bindings;
    AIReadiness m_aiReadiness;
    OnboardingStep *m_notion;
    OnboardingStep *m_ai;
    PelmButton *m_done;
};

} // namespace Pelmora
