#pragma once
// The sheet that writes a news item or an event: its fields, its dates, the body it sends and
// the buttons its item's status offers.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/news/content_editor.h"
#include "models/news_item.h"
#include "models/user_site.h"

namespace qv {

class NewsEditorSheetState : public qv::ContentEditorState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the news page")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString sheetTitle READ sheetTitle CONSTANT)
    // The kind can change only for a new item.
    Q_PROPERTY(bool kindLocked READ kindLocked CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY formChanged)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY formChanged)
    Q_PROPERTY(bool isEvent READ isEvent NOTIFY formChanged)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY formChanged)
    Q_PROPERTY(QString bodyText READ bodyText WRITE setBodyText NOTIFY formChanged)
    Q_PROPERTY(QString placeText READ placeText WRITE setPlaceText NOTIFY formChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY formChanged)
    Q_PROPERTY(QString endLabel READ endLabel NOTIFY formChanged)
    Q_PROPERTY(bool hasEnd READ hasEnd NOTIFY formChanged)
    Q_PROPERTY(QString expiryLabel READ expiryLabel NOTIFY formChanged)
    Q_PROPERTY(bool hasExpiry READ hasExpiry NOTIFY formChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel CONSTANT)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel CONSTANT)
    Q_PROPERTY(bool canDelete READ isExisting CONSTANT)
public:
    NewsEditorSheetState(state::Container &container, UserSite site, std::optional<NewsItem> item, QObject *parent = nullptr);

    const std::optional<NewsItem> &item() const { return m_item; }
    bool isNew() const { return !m_item.has_value(); }
    bool isExisting() const { return m_item.has_value(); }
    QString sheetTitle() const;
    bool kindLocked() const { return isExisting(); }
    QString kind() const { return m_kind; }
    int kindIndex() const { return isEvent() ? 1 : 0; }
    bool isEvent() const { return m_kind == QLatin1String("event"); }
    QString titleText() const { return m_title; }
    QString bodyText() const { return m_body; }
    QString placeText() const { return m_place; }
    void setTitleText(const QString &text);
    void setBodyText(const QString &text);
    void setPlaceText(const QString &text);
    const std::optional<QDateTime> &startsAt() const { return m_start; }
    const std::optional<QDateTime> &endsAt() const { return m_end; }
    const std::optional<QDate> &expiry() const { return m_expiry; }
    void setStart(std::optional<QDateTime> start);
    void setEnd(std::optional<QDateTime> end);
    void setExpiry(std::optional<QDate> day);
    QString startLabel() const;
    QString endLabel() const;
    bool hasEnd() const { return m_end.has_value(); }
    QString expiryLabel() const;
    bool hasExpiry() const { return m_expiry.has_value(); }
    QString primaryLabel() const;
    QString secondaryLabel() const;

    // The body sent for the item, keys in the wire's order.
    Json payload() const;

    Q_INVOKABLE void setKind(const QString &kind);
    Q_INVOKABLE void save(bool publish = false);
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void deleteItem();
    // The two buttons under the fields, as the item's status names them.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    Q_INVOKABLE void pickStart();
    Q_INVOKABLE void pickEnd();
    Q_INVOKABLE void clearEnd() { setEnd(std::nullopt); }
    Q_INVOKABLE void pickExpiry();
    Q_INVOKABLE void clearExpiry() { setExpiry(std::nullopt); }

    // A day (from yesterday to two years ahead), then a time; none when either is cancelled.
    QCoro::Task<std::optional<QDateTime>> pickDateTime(std::optional<QDateTime> initial);

Q_SIGNALS:
    void formChanged();

private:
    enum class Which { Start, End };
    bool isDraft() const { return isNew() || m_item->status() == QLatin1String("draft"); }
    QDateTime nowLocal() const;
    static QCoro::Task<void> pickSteps(QPointer<NewsEditorSheetState> self, Which which);
    static QCoro::Task<void> pickExpirySteps(QPointer<NewsEditorSheetState> self);
    static QCoro::Task<std::optional<QDateTime>> pickDateTimeSteps(QPointer<NewsEditorSheetState> self,
                                                                   std::optional<QDateTime> initial);

    UserSite m_site;
    std::optional<NewsItem> m_item;
    QString m_kind;
    QString m_title;
    QString m_body;
    QString m_place;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    std::optional<QDate> m_expiry;
};

// "dd/MM/yyyy HH:mm" and "dd/MM/yyyy" of a local date-time or day.
QString newsDateTimeLabel(const QDateTime &local);
QString newsDayLabel(const QDate &day);

QUrl newsEditorSheetUrl();

}  // namespace qv
