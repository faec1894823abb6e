#pragma once
// What the news and trip editor sheets share: the site content write a button asks for, the
// one busy flag over it, and the end of the sheet once the cloud took the write.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "base/json_fwd.h"
#include "core/qv_dialogs.h"
#include "data/site_content_repository.h"
#include "features/page/page_state.h"

namespace qv {

// One write of a news item or a trip sheet, as the repository will be asked.
struct ContentWrite {
    enum Kind { Create, Update, Status, Delete };
    Kind kind = Create;
    QString siteId;
    QString id;
    Json content;
    bool publish = false;  // Create: sent as "publish"; Update: then the status "published"
    QString status;        // Status
};

// Sends `write` through `repo`: a publishing update is the update, then the status.
template<typename Record>
QCoro::Task<void> performContentWrite(std::shared_ptr<SiteContentRepository<Record>> repo, ContentWrite write)
{
    // Each task is named before it is awaited (GCC 12 and temporaries in a co_await operand).
    switch (write.kind) {
    case ContentWrite::Create: {
        QCoro::Task<Record> created = repo->create(write.siteId, std::move(write.content), write.publish);
        co_await std::move(created);
        break;
    }
    case ContentWrite::Update: {
        QCoro::Task<Record> updated = repo->update(write.siteId, write.id, std::move(write.content));
        co_await std::move(updated);
        if (write.publish) {
            QCoro::Task<Record> published = repo->setStatus(write.siteId, write.id, QStringLiteral("published"));
            co_await std::move(published);
        }
        break;
    }
    case ContentWrite::Status: {
        QCoro::Task<Record> changed = repo->setStatus(write.siteId, write.id, write.status);
        co_await std::move(changed);
        break;
    }
    case ContentWrite::Delete: {
        QCoro::Task<void> deleted = repo->del(write.siteId, write.id);
        co_await std::move(deleted);
        break;
    }
    }
}

// The state of an editor sheet. A write that the cloud took reloads the list even when the
// sheet was dismissed meanwhile, so the list never hides what was written (and nobody writes
// it twice); the sheet itself closes with true only while it is still shown.
class ContentEditorState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the editor sheets")
    // The red of the delete button.
    Q_PROPERTY(QColor deleteColor READ deleteColor CONSTANT)
public:
    struct Hooks {
        // Starts the write on the feature's repository (a plain function that returns the task).
        std::function<QCoro::Task<void>(state::Container &, const ContentWrite &)> perform;
        // Invalidates the list the sheet was opened from.
        std::function<void(state::Container &)> reload;
    };

    ContentEditorState(state::Container &container, QString siteId, std::shared_ptr<const Hooks> hooks, QObject *parent = nullptr);

    static QColor deleteColor() { return QColor(0xC9, 0x3A, 0x32); }

    // The request that shows the sheet: a write that went through finishes it with true.
    void attach(QvDialogRequest *request) { m_request = request; }
    state::Container *container() const { return m_container; }

protected:
    // New content (no `id`) is created with "publish"; existing content is updated and then,
    // when `publish` and its `status` is not "published" yet, published by a second request.
    void saveWrite(const std::optional<QString> &id, const QString &status, Json content, bool publish);
    void statusWrite(const QString &id, const QString &status);
    // The delete dialog, then the delete when confirmed.
    void deleteWrite(const QString &id, QString title, QString text);
    // Runs `write` behind the busy flag; a failure goes to the snack bar and the sheet stays.
    void runWrite(ContentWrite write);
    void snack(const QString &text) const;
    void setBusy(bool busy);

private:
    static QCoro::Task<void> writeSteps(QPointer<ContentEditorState> self, ContentWrite write);
    static QCoro::Task<void> confirmSteps(QPointer<ContentEditorState> self, QString title, QString text, ContentWrite write);

    QString m_siteId;
    std::shared_ptr<const Hooks> m_hooks;
    QPointer<QvDialogRequest> m_request;
};

// Shows `sheet` (made for this one showing, its state handed to the QML as "sheetState") over
// the page `host` until it closes, then lets it go.
QCoro::Task<void> showEditorSheet(QPointer<PageState> host, ContentEditorState *sheet, QUrl url);

}  // namespace qv
