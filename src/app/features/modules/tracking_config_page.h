#pragma once
// The tracking id of the analytics tag or of the ad pixel: where to find it, its form checked,
// saved to the site; an empty value takes the tracker off the site.

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "base/container.h"
#include "core/config.h"
#include "features/page/page_state.h"

namespace qv {

struct TrackingGuide {
    QString title;
    QString fieldLabel;
    QString hint;
    QString pattern;
    QString errorText;
    QStringList steps;
    QUrl consoleUrl;
    QString linkCaption;
};

// The guide of "google-analytics" or "facebook-pixel" (the pixel's for any other id), its
// console from the settings.
TrackingGuide trackingGuide(const QString &moduleId, const AppSettings &settings);
// Whether `value` (already trimmed) may be saved: empty, or wholly of the guide's form.
bool trackingValueValid(const TrackingGuide &guide, const QString &value);

class TrackingConfigPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site's module")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QString linkCaption READ linkCaption CONSTANT)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    // Set when the current id could not be read: the form waits for "Riprova".
    Q_PROPERTY(QString readFailure READ readFailure NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
public:
    TrackingConfigPageState(state::Container &container, QString siteId, QString moduleId, QObject *parent = nullptr);
    ~TrackingConfigPageState() override;

    const TrackingGuide &guide() const { return m_guide; }
    QString title() const { return m_guide.title; }
    QString fieldLabel() const { return m_guide.fieldLabel; }
    QString hint() const { return m_guide.hint; }
    QStringList steps() const { return m_guide.steps; }
    QString linkCaption() const { return m_guide.linkCaption; }
    QString value() const { return m_value; }
    void setValue(const QString &value);
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString readFailure() const { return m_readFailure; }
    QString errorText() const { return m_errorText; }
    // Only once the current id is known: saving over an unread id could remove a tracker the
    // owner never saw.
    bool canSave() const { return !m_loading && !m_saving && m_readFailure.isEmpty(); }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void save();
    Q_INVOKABLE void openConsole();
    void pageClosed() override;

Q_SIGNALS:
    void valueChanged();
    void stateChanged();
    // Saved: the page goes.
    void closeRequested();

private:
    QCoro::Task<void> load(quint64 ticket);
    QCoro::Task<void> store(QString value);

    QString m_siteId;
    QString m_moduleId;
    TrackingGuide m_guide;
    QString m_value;
    bool m_loading = true;
    bool m_saving = false;
    QString m_readFailure;
    QString m_errorText;
    RequestGeneration m_loads;
};

PageOpen trackingConfigPage(state::Container &container, const QString &siteId, const QString &moduleId);

}  // namespace qv
