// The one AppState of the program.
#include "app/AppState.h"

namespace app {

AppState& appState()
{
    static AppState state;
    return state;
}

} // namespace app
