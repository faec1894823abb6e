#pragma once

namespace qv {
namespace engine {
class AppContext;
}

// Builds the app into the engine's view; returns its handle, or null when it could not start.
void *startApp(engine::AppContext &context);
void stopApp(void *handle);

}  // namespace qv
