#include "voce_config_page.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <cmath>

#include "base/async.h"
#include "core/api_client.h"
#include "core/qv_snackbar.h"
#include "data/voce_repository.h"
#include "state/messaging_sources.h"

namespace qv {

namespace {

struct Choice {
    const char *value;
    const char *title;
    const char *subtitle;
};

const Choice kModes[] = {
    {"ai", "Assistente AI", "Risponde sempre l'assistente, tu ricevi il resoconto"},
    {"ring", "Squilla l'app", "Prima squilla il tuo telefono, poi interviene l'assistente"},
    {"ivr", "Centralino reparti", "Il chiamante sceglie il reparto, squilla chi è di turno"},
};
const Choice kNoAnswer[] = {
    {"ai", "Risponde l'assistente AI", ""},
    {"message", "Invita a lasciare un messaggio", ""},
};
const Choice kRingKinds[] = {
    {"department", "Reparto collaboratori", ""},
    {"members", "Membri scelti", ""},
};

template<std::size_t N>
QVariantList choiceList(const Choice (&choices)[N], const QString &selected)
{
    QVariantList out;
    for (const Choice &c : choices)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(c.value)},
                               {QStringLiteral("title"), QString::fromUtf8(c.title)},
                               {QStringLiteral("subtitle"), QString::fromUtf8(c.subtitle)},
                               {QStringLiteral("selected"), selected == QLatin1String(c.value)}});
    return out;
}

// One of `choices`; anything else (no choice) is the first.
template<std::size_t N>
QString chosen(const Choice (&choices)[N], const QString &value)
{
    for (const Choice &c : choices)
        if (value == QLatin1String(c.value))
            return value;
    return QString::fromUtf8(choices[0].value);
}

// Whole characters, as a user counts them: a letter with its accents, an emoji with its joiners.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

// `text` cut after `max` whole characters.
QString firstCharacters(const QString &text, int max)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int n = 0; n < max; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

// A slider position as the slider gives it: the nearest step of the scale.
qint64 sliderSeconds(double value)
{
    if (!std::isfinite(value))
        return ConfigEditorState::kTimeoutFrom;
    const double step = std::round((value - ConfigEditorState::kTimeoutFrom) / ConfigEditorState::kTimeoutStep);
    const double seconds = ConfigEditorState::kTimeoutFrom + step * ConfigEditorState::kTimeoutStep;
    return qint64(qBound(double(ConfigEditorState::kTimeoutFrom), seconds, double(ConfigEditorState::kTimeoutTo)));
}

// Cards are keyed by the department's id: a second department with an id already used would
// never show, yet go on being saved. It gets an id of its own.
void uniqueIds(QList<VoceDepartment> &departments)
{
    QSet<QString> seen;
    for (VoceDepartment &d : departments) {
        if (seen.contains(d.id()))
            d = VoceDepartment(VoceDepartment::newId(), d.label(), d.ringKind(), d.noAnswerAction(), d.noAnswerTimeoutSec(),
                               d.ringDepartment(), d.ringUserIds());
        seen.insert(d.id());
    }
}

}  // namespace

// --- the editor ----------------------------------------------------------------------------

ConfigEditorState::ConfigEditorState(VoceConfigPageState &page, UserSite site, const VoceConfigView &view)
    : QObject(&page),
      m_page(&page),
      m_site(std::move(site)),
      m_number(view.number()),
      m_members(view.members()),
      m_rows(new KeyedListModel({"departmentId", "label", "ringKindIndex", "ringDepartment", "byDepartment", "byMembers", "noMembers",
                                 "members", "timeoutLabel", "sliderLabel", "noAnswerTimeoutSec", "noAnswerChoices"},
                                "departmentId", this))
{
    adopt(view.config());
    m_greetingText = m_config.greeting();
}

ConfigEditorState::~ConfigEditorState() = default;

void ConfigEditorState::adopt(const VoceConfig &config)
{
    // Through its wire form: the copy holds the values as a read of the cloud would.
    m_config = VoceConfig::fromJson(config.toJson());
    uniqueIds(m_config.departments());
    refreshRows();
}

void ConfigEditorState::setView(const VoceConfigView &view)
{
    m_number = view.number();
    m_members = view.members();
    refreshRows();
    Q_EMIT viewChanged();
}

bool ConfigEditorState::hasNumber() const { return m_number && !m_number->isEmpty(); }

QString ConfigEditorState::numberTitle() const
{
    return hasNumber() ? *m_number : QStringLiteral("Numero in assegnazione…");
}

QString ConfigEditorState::numberLine() const
{
    return hasNumber() ? QStringLiteral("Le chiamate a questo numero passano dal centralino Quorvel.")
                       : QStringLiteral("Ti avviseremo appena il numero sarà attivo.");
}

QVariantList ConfigEditorState::modeChoices() const { return choiceList(kModes, mode()); }

void ConfigEditorState::setMode(const QString &mode)
{
    const QString next = chosen(kModes, mode);
    if (!settingsEnabled() || next == m_config.mode())
        return;
    m_config.setMode(next);
    edited();
}

QString ConfigEditorState::greetingCounter() const
{
    return QString::number(characterCount(m_greetingText)) + u'/' + QString::number(kGreetingMax);
}

QString ConfigEditorState::editGreeting(const QString &text)
{
    if (!settingsEnabled())
        return m_greetingText;
    const QString kept = firstCharacters(text, kGreetingMax);
    if (kept != m_greetingText) {
        m_greetingText = kept;
        Q_EMIT greetingChanged();
    }
    return kept;
}

void ConfigEditorState::setNotifyOwner(bool notify)
{
    if (!settingsEnabled() || notify == m_config.notifyOwner())
        return;
    m_config.setNotifyOwner(notify);
    edited();
}

QString ConfigEditorState::ringTimeoutLabel() const
{
    return QStringLiteral("Attesa prima del fallback: ") + QString::number(m_config.ringTimeoutSec()) + QStringLiteral(" secondi");
}

QString ConfigEditorState::ringSliderLabel() const { return QString::number(m_config.ringTimeoutSec()) + u's'; }

QVariantList ConfigEditorState::ringNoAnswerChoices() const { return choiceList(kNoAnswer, m_config.ringNoAnswer()); }

void ConfigEditorState::moveRingTimeout(double value)
{
    const qint64 seconds = sliderSeconds(value);
    if (!settingsEnabled() || seconds == m_config.ringTimeoutSec())
        return;
    m_config.setRingTimeoutSec(seconds);
    edited();
}

void ConfigEditorState::setRingNoAnswer(const QString &action)
{
    const QString next = chosen(kNoAnswer, action);
    if (!settingsEnabled() || next == m_config.ringNoAnswer())
        return;
    m_config.setRingNoAnswer(next);
    edited();
}

QStringList ConfigEditorState::ringKindOptions() const
{
    QStringList out;
    for (const Choice &c : kRingKinds)
        out.append(QString::fromUtf8(c.title));
    return out;
}

const VoceDepartment *ConfigEditorState::findDepartment(const QString &id) const
{
    for (const VoceDepartment &d : m_config.departments())
        if (d.id() == id)
            return &d;
    return nullptr;
}

VoceDepartment *ConfigEditorState::department(const QString &id)
{
    if (settingsEnabled())
        for (VoceDepartment &d : m_config.departments())
            if (d.id() == id)
                return &d;
    return nullptr;
}

void ConfigEditorState::addDepartment()
{
    if (!settingsEnabled() || !canAddDepartment())
        return;
    m_config.departments().append(VoceDepartment(VoceDepartment::newId(), QString(), QStringLiteral("department")));
    edited();
}

void ConfigEditorState::removeDepartment(const QString &id)
{
    if (!settingsEnabled())
        return;
    QList<VoceDepartment> &list = m_config.departments();
    const auto gone = std::remove_if(list.begin(), list.end(), [&id](const VoceDepartment &d) { return d.id() == id; });
    if (gone == list.end())
        return;
    list.erase(gone, list.end());
    edited();
}

QString ConfigEditorState::editName(const QString &id, const QString &text, const QString &(VoceDepartment::*read)() const,
                                    void (VoceDepartment::*write)(QString))
{
    VoceDepartment *d = department(id);
    if (!d) {
        // Refused: the field goes back to what the copy holds.
        const VoceDepartment *held = findDepartment(id);
        return held ? (held->*read)() : text;
    }
    const QString kept = firstCharacters(text, kNameMax);
    if (kept != (d->*read)()) {
        (d->*write)(kept);
        edited();
    }
    return kept;
}

QString ConfigEditorState::editDepartmentLabel(const QString &id, const QString &text)
{
    return editName(id, text, &VoceDepartment::label, &VoceDepartment::setLabel);
}

QString ConfigEditorState::editRingDepartment(const QString &id, const QString &text)
{
    return editName(id, text, &VoceDepartment::ringDepartment, &VoceDepartment::setRingDepartment);
}

void ConfigEditorState::chooseRingKind(const QString &id, int index)
{
    VoceDepartment *d = department(id);
    if (!d || index < 0 || index >= int(std::size(kRingKinds)))
        return;
    const QString kind = QString::fromUtf8(kRingKinds[index].value);
    if (kind == d->ringKind())
        return;
    d->setRingKind(kind);
    edited();
}

void ConfigEditorState::setRingMember(const QString &id, const QString &userId, bool selected)
{
    VoceDepartment *d = department(id);
    if (!d || selected == d->ringUserIds().contains(userId))
        return;
    if (selected)
        d->ringUserIds().append(userId);
    else
        d->ringUserIds().removeAll(userId);
    edited();
}

void ConfigEditorState::moveNoAnswerTimeout(const QString &id, double value)
{
    VoceDepartment *d = department(id);
    const qint64 seconds = sliderSeconds(value);
    if (!d || seconds == d->noAnswerTimeoutSec())
        return;
    d->setNoAnswerTimeoutSec(seconds);
    edited();
}

void ConfigEditorState::setNoAnswerAction(const QString &id, const QString &action)
{
    VoceDepartment *d = department(id);
    const QString next = chosen(kNoAnswer, action);
    if (!d || next == d->noAnswerAction())
        return;
    d->setNoAnswerAction(next);
    edited();
}

void ConfigEditorState::refreshRows()
{
    QList<KeyedListModel::Row> rows;
    for (const VoceDepartment &d : m_config.departments()) {
        const bool byMembers = d.ringKind() == QLatin1String("members");
        QVariantList members;
        for (const VoceMember &m : m_members)
            members.append(QVariantMap{{QStringLiteral("userId"), m.userId()},
                                       {QStringLiteral("name"), m.name()},
                                       {QStringLiteral("selected"), d.ringUserIds().contains(m.userId())}});
        rows.append({{QStringLiteral("departmentId"), d.id()},
                     {QStringLiteral("label"), d.label()},
                     {QStringLiteral("ringKindIndex"), byMembers ? 1 : 0},
                     {QStringLiteral("ringDepartment"), d.ringDepartment()},
                     {QStringLiteral("byDepartment"), !byMembers},
                     {QStringLiteral("byMembers"), byMembers},
                     {QStringLiteral("noMembers"), byMembers && m_members.isEmpty()},
                     {QStringLiteral("members"), members},
                     {QStringLiteral("timeoutLabel"), QStringLiteral("Se nessuno risponde entro ") +
                                                          QString::number(d.noAnswerTimeoutSec()) + QStringLiteral(" secondi")},
                     {QStringLiteral("sliderLabel"), QString::number(d.noAnswerTimeoutSec()) + u's'},
                     {QStringLiteral("noAnswerTimeoutSec"), d.noAnswerTimeoutSec()},
                     {QStringLiteral("noAnswerChoices"), choiceList(kNoAnswer, d.noAnswerAction())}});
    }
    m_rows->setRows(std::move(rows));
}

void ConfigEditorState::edited()
{
    refreshRows();
    Q_EMIT changed();
}

void ConfigEditorState::save()
{
    if (!canEdit() || m_saving || !m_page || !m_page->isShown())
        return;
    m_saving = true;
    Q_EMIT savingChanged();
    m_config.setGreeting(m_greetingText.trimmed());
    fireAndForget(saveCopy(QPointer<ConfigEditorState>(this)), QStringLiteral("salvataggio del centralino"));
}

QCoro::Task<void> ConfigEditorState::saveCopy(QPointer<ConfigEditorState> self)
{
    QPointer<state::Container> c(self->m_page->container());
    const QString siteId = self->m_site.id();
    const VoceConfig sent = self->m_config;
    std::shared_ptr<VoceRepository> repo = c->read(voceRepositoryProvider);
    std::optional<VoceConfig> stored;
    std::exception_ptr failure;
    try {
        stored = co_await repo->saveConfig(siteId, sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Once the page went, the answer changes nothing that anyone sees.
    if (self->m_page && self->m_page->isShown() && c) {
        if (stored) {
            // The greeting field keeps its text; the copy is what the cloud stored.
            self->adopt(*stored);
            Q_EMIT self->changed();
            c->invalidate(voceConfigProvider(siteId));
            c->read(snackbarProvider)->show(QStringLiteral("Configurazione salvata"));
        } else {
            c->read(snackbarProvider)->show(apiErrorMessage(failure));
        }
    }
    self->m_saving = false;
    Q_EMIT self->savingChanged();
}

// --- the page ------------------------------------------------------------------------------

VoceConfigPageState::VoceConfigPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    m_answer.watch(container, voceConfigProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

VoceConfigPageState::~VoceConfigPageState() = default;

void VoceConfigPageState::refresh()
{
    const state::AsyncValue<VoceConfigView> &answer = m_answer.take();
    if (answer.hasValue()) {
        if (!m_editor)
            m_editor = new ConfigEditorState(*this, m_site, answer.value());
        else
            m_editor->setView(answer.value());
    }
    Q_EMIT loadChanged();
}

void VoceConfigPageState::retry() { m_answer.reload(); }

void VoceConfigPageState::pageClosed()
{
    m_answer.stop();
    PageState::pageClosed();
}

PageOpen voceConfigPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/voce/VoceConfigPage.qml"), pageStateProperties(new VoceConfigPageState(container, site))};
}

}  // namespace qv
