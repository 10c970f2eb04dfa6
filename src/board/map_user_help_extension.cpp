#include "board/map_user_help_extension.h"

#include "board/map_view.h"

namespace GameComponents {

// A board destroyed since it registered leaves the slot reading empty: the help does nothing.
void MapUserHelpExtensionInstance::Shuffle() {
    if (MapUserHelpExtension* ext = Instance())
        ext->Shuffle();
}

void MapUserHelpExtensionInstance::Undo() {
    if (MapUserHelpExtension* ext = Instance(); ext && ext->mapView)
        ext->mapView->Undo();
}

void MapUserHelpExtension::Setup() {
    if (instanceObject)
        instanceObject->SetInstance(this);
}

void MapUserHelpExtension::ContinuePlay() {
    if (mapView)
        mapView->ReviveGame();
}

void MapUserHelpExtension::Shuffle() {
    if (mapView)
        mapView->ShuffleBoard([] {});
}

void MapUserHelpExtension::Undo() {
    if (mapView)
        mapView->Undo();
}

}  // namespace GameComponents
