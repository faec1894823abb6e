#include "state/print_sources.h"

namespace qv {

const state::Provider<std::shared_ptr<PrintService>> printServiceProvider{
    "printServiceProvider", [](state::Ref ref) {
        std::shared_ptr<OfflineActions> actions = ref.watch(offlineActionsProvider);
        PrintService::MarkTicketPrinted mark = [actions](QString site, QString ticketId) {
            return actions->markTicketPrinted(std::move(site), std::move(ticketId));
        };
        return std::make_shared<PrintService>(ref.watch(localStoreProvider), std::move(mark), ref.watch(clockProvider));
    }};

const state::StreamFamily<QString, AutoPrintPass> autoPrintProvider{
    "autoPrintProvider", [](state::Ref ref, QString site) { return ref.watch(printServiceProvider)->autoPrint(site); }};

}  // namespace qv
