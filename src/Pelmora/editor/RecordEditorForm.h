#pragma once

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace Pelmora {

class EditorState;
class OptionPicker;
class OutlinedLineEdit;
class OutlinedTextArea;
class PelmLabel;
class SwitchList;
class WorkspaceModel;

// The grouped form in the middle of the record editor: every field of a project, work item or
// support request, each writing straight into the editor's state. The controls are made once; a
// keystroke changes the state and, for the notes, the counter, never the set of controls.
class RecordEditorForm final : public QWidget {
    Q_OBJECT

public:
    RecordEditorForm(EditorState &state, const WorkspaceModel &model, QWidget *parent = nullptr);

    // The state changed other than through the form (filled, options read): every control shows
    // it again.
    void showState();
    // The model's people, projects or clients changed: the switch lists follow.
    void showRecords();
    void focusTitle();

    OutlinedLineEdit *titleField() const { return m_title; }
    OptionPicker *statusPicker() const { return m_status; }
    OptionPicker *priorityPicker() const { return m_priority; }
    OptionPicker *workTypePicker() const { return m_workType; }
    QDateEdit *dueDateEdit() const { return m_dueDate; }
    OutlinedTextArea *notesField() const { return m_notes; }
    PelmLabel *counter() const { return m_counter; }

Q_SIGNALS:
    // The user changed a field.
    void edited();

private:
    void buildSupportSections(QWidget *content);
    void showSections();
    void showCounter();
    // A field changed: the counter follows and the sheet hears of it.
    void changed();
    // Tab follows the form from top to bottom, switch lists included, whenever they are rebuilt.
    void orderTabs();

    EditorState &m_state;
    const WorkspaceModel &m_model;
    bool m_overLimit = false;

    OutlinedLineEdit *m_title;
    OptionPicker *m_status;
    OptionPicker *m_priority;
    QWidget *m_workTypeRow;
    OptionPicker *m_workType;
    PelmLabel *m_noMembers;
    SwitchList *m_owners;
    QCheckBox *m_hasDue;
    QWidget *m_dueRow;
    QDateEdit *m_dueDate;
    QWidget *m_supportSections;
    OptionPicker *m_kind;
    OptionPicker *m_impact;
    PelmLabel *m_reportCaption;
    PelmLabel *m_reportNote;
    OutlinedTextArea *m_report;
    OutlinedTextArea *m_nextAction;
    OutlinedTextArea *m_verification;
    OutlinedTextArea *m_remedy;
    PelmLabel *m_counter;
    QWidget *m_notesSection;
    OutlinedTextArea *m_notes;
    QWidget *m_projectsSection;
    SwitchList *m_projects;
    QWidget *m_clientsSection;
    SwitchList *m_clients;
};

} // namespace Pelmora
