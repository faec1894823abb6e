#pragma once
// "Centralino": how the site's phone line answers. The page reads the configuration once into an
// editor that works on a copy of it; only the owner edits, and "Salva" sends the copy in one
// request. Departments reach QML keyed by their id, so editing or removing one leaves the
// other cards (and what is typed in them) alone.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/user_site.h"
#include "models/voce.h"

namespace qv {

class VoceConfigPageState;

// The working copy of the line's configuration and every edit of it.
class ConfigEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the line's configuration page")
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(qreal settingsOpacity READ settingsOpacity CONSTANT)
    // The settings take touches: for the owner, and not while a save is on its way (its answer
    // becomes the working copy and would drop what was changed meanwhile).
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY savingChanged)
    // The number card.
    Q_PROPERTY(bool hasNumber READ hasNumber NOTIFY viewChanged)
    Q_PROPERTY(QString numberTitle READ numberTitle NOTIFY viewChanged)
    Q_PROPERTY(QString numberLine READ numberLine NOTIFY viewChanged)
    // Who answers; each choice: value, title, subtitle, selected.
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariantList modeChoices READ modeChoices NOTIFY changed)
    // The greeting field's text, read by the field once; it reaches the copy only when saving.
    Q_PROPERTY(QString greetingText READ greetingText NOTIFY greetingChanged)
    Q_PROPERTY(QString greetingCounter READ greetingCounter NOTIFY greetingChanged)
    Q_PROPERTY(bool notifyOwner READ notifyOwner NOTIFY changed)
    // The ring section.
    Q_PROPERTY(bool showRing READ showRing NOTIFY changed)
    Q_PROPERTY(int ringTimeoutSec READ ringTimeoutSec NOTIFY changed)
    Q_PROPERTY(QString ringTimeoutLabel READ ringTimeoutLabel NOTIFY changed)
    Q_PROPERTY(QString ringSliderLabel READ ringSliderLabel NOTIFY changed)
    Q_PROPERTY(QVariantList ringNoAnswerChoices READ ringNoAnswerChoices NOTIFY changed)
    // The departments section.
    Q_PROPERTY(bool showIvr READ showIvr NOTIFY changed)
    Q_PROPERTY(bool showNoDepartments READ showNoDepartments NOTIFY changed)
    Q_PROPERTY(bool canAddDepartment READ canAddDepartment NOTIFY changed)
    Q_PROPERTY(qv::KeyedListModel *departments READ departments CONSTANT)
    Q_PROPERTY(QStringList ringKindOptions READ ringKindOptions CONSTANT)
    // Both time-out sliders.
    Q_PROPERTY(int timeoutFrom READ timeoutFrom CONSTANT)
    Q_PROPERTY(int timeoutTo READ timeoutTo CONSTANT)
    Q_PROPERTY(int timeoutStep READ timeoutStep CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    static constexpr int kGreetingMax = 200;
    static constexpr int kNameMax = 40;
    static constexpr int kMaxDepartments = 8;
    static constexpr int kTimeoutFrom = 10;
    static constexpr int kTimeoutTo = 60;
    static constexpr int kTimeoutStep = 5;

    ConfigEditorState(VoceConfigPageState &page, UserSite site, const VoceConfigView &view);
    ~ConfigEditorState() override;

    // A later load: the number and the members follow it, the working copy stays.
    void setView(const VoceConfigView &view);

    const VoceConfig &config() const { return m_config; }
    bool canEdit() const { return m_site.isOwner(); }
    qreal settingsOpacity() const { return canEdit() ? 1.0 : 0.55; }
    bool settingsEnabled() const { return canEdit() && !m_saving; }

    bool hasNumber() const;
    QString numberTitle() const;
    QString numberLine() const;

    QString mode() const { return m_config.mode(); }
    QVariantList modeChoices() const;
    Q_INVOKABLE void setMode(const QString &mode);

    QString greetingText() const { return m_greetingText; }
    QString greetingCounter() const;
    // Keeps at most the limit of whole characters; answers the text kept, which the field
    // shows when it differs from what was typed.
    Q_INVOKABLE QString editGreeting(const QString &text);

    bool notifyOwner() const { return m_config.notifyOwner(); }
    Q_INVOKABLE void setNotifyOwner(bool notify);

    bool showRing() const { return mode() == QLatin1String("ring"); }
    int ringTimeoutSec() const { return int(m_config.ringTimeoutSec()); }
    QString ringTimeoutLabel() const;
    QString ringSliderLabel() const;
    QVariantList ringNoAnswerChoices() const;
    // A slider position: one of the steps from 10 to 60.
    Q_INVOKABLE void moveRingTimeout(double value);
    Q_INVOKABLE void setRingNoAnswer(const QString &action);

    bool showIvr() const { return mode() == QLatin1String("ivr"); }
    bool showNoDepartments() const { return m_config.departments().isEmpty(); }
    bool canAddDepartment() const { return m_config.departments().size() < kMaxDepartments; }
    KeyedListModel *departments() const { return m_rows; }
    QStringList ringKindOptions() const;
    Q_INVOKABLE void addDepartment();
    Q_INVOKABLE void removeDepartment(const QString &id);
    // Each answers the text kept, as editGreeting does.
    Q_INVOKABLE QString editDepartmentLabel(const QString &id, const QString &text);
    Q_INVOKABLE QString editRingDepartment(const QString &id, const QString &text);
    // `index` of ringKindOptions.
    Q_INVOKABLE void chooseRingKind(const QString &id, int index);
    Q_INVOKABLE void setRingMember(const QString &id, const QString &userId, bool selected);
    Q_INVOKABLE void moveNoAnswerTimeout(const QString &id, double value);
    Q_INVOKABLE void setNoAnswerAction(const QString &id, const QString &action);

    int timeoutFrom() const { return kTimeoutFrom; }
    int timeoutTo() const { return kTimeoutTo; }
    int timeoutStep() const { return kTimeoutStep; }

    bool saving() const { return m_saving; }
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void viewChanged();
    void greetingChanged();
    void savingChanged();

private:
    static QCoro::Task<void> saveCopy(QPointer<ConfigEditorState> self);
    // Takes `config` as the working copy (at the start and after a save).
    void adopt(const VoceConfig &config);
    const VoceDepartment *findDepartment(const QString &id) const;
    // The department to change, none when edits are not taken now.
    VoceDepartment *department(const QString &id);
    // A name of a department, kept to its limit.
    QString editName(const QString &id, const QString &text, const QString &(VoceDepartment::*read)() const,
                     void (VoceDepartment::*write)(QString));
    void refreshRows();
    void edited();

    QPointer<VoceConfigPageState> m_page;
    UserSite m_site;
    VoceConfig m_config;
    std::optional<QString> m_number;
    QList<VoceMember> m_members;
    QString m_greetingText;
    KeyedListModel *m_rows;
    bool m_saving = false;
};

class VoceConfigPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadChanged)
    // Made with the first configuration read, kept until the page goes.
    Q_PROPERTY(qv::ConfigEditorState *editor READ editor NOTIFY loadChanged)
public:
    VoceConfigPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~VoceConfigPageState() override;

    const UserSite &site() const { return m_site; }
    state::Container *container() const { return m_container; }
    bool isShown() const { return shown(); }

    bool loading() const { return m_answer.answer().isLoading(); }
    bool loaded() const { return m_editor != nullptr; }
    QString loadError() const { return m_editor ? QString() : m_answer.errorText(); }
    ConfigEditorState *editor() const { return m_editor; }
    // "Riprova".
    Q_INVOKABLE void retry();

    void pageClosed() override;

Q_SIGNALS:
    void loadChanged();

private:
    void refresh();

    UserSite m_site;
    ShownAnswer<VoceConfigView> m_answer;
    ConfigEditorState *m_editor = nullptr;
};

PageOpen voceConfigPage(state::Container &container, const UserSite &site);

}  // namespace qv
