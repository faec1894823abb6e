#include "features/orders/product_sheet.h"

#include <QQmlEngine>

#include "base/async.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/orders/orders_texts.h"
#include "features/page/page_state.h"
#include "state/shop_sources.h"

namespace qv {

namespace {

// Minimum and step: a number above 0, else 1.
double gridValue(const QString &typed)
{
    const std::optional<double> v = typedDecimal(typed);
    return v && *v > 0 ? *v : 1;
}

}  // namespace

ProductSheetState::ProductSheetState(state::Container &container, QString siteId, std::optional<ProductRow> product,
                                     QObject *parent)
    : QObject(parent), m_container(&container), m_siteId(std::move(siteId)), m_product(std::move(product))
{
    if (m_product) {
        const ProductRow &p = *m_product;
        m_name = p.name();
        m_desc = p.description().value_or(QString());
        m_price = p.priceCents() ? QString::number(double(*p.priceCents()) / 100, 'f', 2) : QString();
        m_unit = p.unit();
        m_lead = QString::number(p.leadTimeDays());
        m_min = qtyText(p.minQuantity());
        m_step = qtyText(p.quantityStep());
        m_active = p.active();
    } else {
        m_unit = QStringLiteral("pezzo");
        m_lead = QStringLiteral("0");
        m_min = QStringLiteral("1");
        m_step = QStringLiteral("1");
    }
}

QString ProductSheetState::title() const
{
    return m_product ? QStringLiteral("Modifica prodotto") : QStringLiteral("Nuovo prodotto");
}

QStringList ProductSheetState::units() const
{
    QStringList out = productUnits();
    if (m_product && !out.contains(m_product->unit()))
        out.append(m_product->unit());
    return out;
}

void ProductSheetState::chooseUnit(const QString &unit)
{
    m_unit = unit.isEmpty() ? QStringLiteral("pezzo") : unit;
    Q_EMIT changed();
}

ProductValues ProductSheetState::values() const
{
    ProductValues v;
    v.name = m_name.trimmed();
    v.description = m_desc.trimmed();
    v.priceCents = typedPriceCents(m_price);
    v.unit = m_unit;
    bool ok = false;
    const qint64 lead = m_lead.trimmed().toLongLong(&ok);
    v.leadTimeDays = ok ? lead : 0;
    v.active = m_active;
    v.minQuantity = gridValue(m_min);
    v.quantityStep = gridValue(m_step);
    return v;
}

void ProductSheetState::attach(QvDialogRequest *request) { m_request = request; }

bool ProductSheetState::sheetShown() const { return m_request && !m_request->isFinished(); }

void ProductSheetState::save()
{
    if (m_saving || m_name.trimmed().isEmpty() || !m_container)
        return;
    fireAndForget(saveSteps(), QStringLiteral("Salvataggio del prodotto"));
}

QCoro::Task<void> ProductSheetState::saveSteps()
{
    QPointer<ProductSheetState> self = this;
    QPointer<state::Container> c = m_container;
    m_saving = true;
    Q_EMIT changed();
    const ProductValues v = values();
    const QString site = m_siteId;
    const std::optional<ProductRow> product = m_product;
    std::exception_ptr failure;
    try {
        std::shared_ptr<OrdersRepository> repo = c->read(ordersRepositoryProvider);
        // The edit sends the product back with its own weekdays.
        QCoro::Task<void> call = product ? repo->updateProduct(site, *product, v) : repo->createProduct(site, v);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (self->sheetShown())
            self->m_request->finish(true);
        co_return;
    }
    self->m_saving = false;
    Q_EMIT self->changed();
    if (c)
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
}

QCoro::Task<bool> openProductSheet(QPointer<state::Container> c, QString siteId, std::optional<ProductRow> product)
{
    if (!c)
        co_return false;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto *sheet = new ProductSheetState(*c, std::move(siteId), std::move(product));
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    QCoro::Task<QVariant> shown =
        dialogs->openSheet(productSheetUrl(), {{QStringLiteral("sheetState"), QVariant::fromValue(sheet)}});
    sheet->attach(dialogs->top());
    const QVariant result = co_await std::move(shown);
    // The sheet's items go with the event loop's next turn; its state must not go before them.
    sheet->deleteLater();
    co_return result.metaType() == QMetaType::fromType<bool>() && result.toBool();
}

QUrl productSheetUrl() { return moduleFile("features/orders/ProductSheet.qml"); }

}  // namespace qv
