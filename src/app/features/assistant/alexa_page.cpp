#include "features/assistant/alexa_page.h"

#include <QUrl>

#include "core/config.h"
#include "core/links.h"

namespace qv {

void AlexaPageState::openAlexa()
{
    if (!shown())
        return;
    const QUrl url(m_container->read(settingsProvider).alexaAppUrl);
    openLink(m_container->read(channelsProvider), url);
}

PageOpen alexaPage(state::Container &container, const UserSite &)
{
    return {moduleFile("features/assistant/AlexaPage.qml"), pageStateProperties(new AlexaPageState(container))};
}

}  // namespace qv
