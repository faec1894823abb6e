#include "state/messaging_sources.h"

#include "data/contacts_repository.h"
#include "data/mail_repository.h"
#include "data/operator_repository.h"
#include "data/voce_repository.h"
#include "data/wa_repository.h"
#include "state/data_source_builders.h"

namespace qv {

using namespace sources;

const state::Provider<std::shared_ptr<ContactsRepository>> contactsRepositoryProvider{"contactsRepositoryProvider",
                                                                                      onApiClient<ContactsRepository>};
const state::Provider<std::shared_ptr<MailRepository>> mailRepositoryProvider{"mailRepositoryProvider",
                                                                              onApiClient<MailRepository>};
const state::Provider<std::shared_ptr<OperatorRepository>> operatorRepositoryProvider{"operatorRepositoryProvider",
                                                                                      onApiClient<OperatorRepository>};
const state::Provider<std::shared_ptr<VoceRepository>> voceRepositoryProvider{"voceRepositoryProvider",
                                                                              onApiClient<VoceRepository>};
const state::Provider<std::shared_ptr<WaRepository>> waRepositoryProvider{"waRepositoryProvider", onApiClient<WaRepository>};

const state::FutureFamily<QString, QList<ContactRow>> contactsProvider{
    "contactsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<ContactRow>>(ref, contactsRepositoryProvider,
                                            [site](ContactsRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, QList<WaConversation>> waConversationsProvider{
    "waConversationsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<WaConversation>>(ref, waRepositoryProvider,
                                                [site](WaRepository &r) { return r.conversations(site); });
    }};
const state::FutureFamily<QString, VoceConfigView> voceConfigProvider{
    "voceConfigProvider", [](state::Ref ref, QString site) {
        return cloudRead<VoceConfigView>(ref, voceRepositoryProvider, [site](VoceRepository &r) { return r.config(site); });
    }};
const state::FutureFamily<QString, QList<VoceCallRow>> voceCallsProvider{
    "voceCallsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<VoceCallRow>>(ref, voceRepositoryProvider, [site](VoceRepository &r) { return r.calls(site); });
    }};
const state::FutureProvider<OperatorStatus> operatorStatusProvider{
    "operatorStatusProvider", [](state::Ref ref) {
        return cloudRead<OperatorStatus>(ref, operatorRepositoryProvider, [](OperatorRepository &r) { return r.status(); });
    }};

}  // namespace qv
