/*
 * Creates the eclipse-shadow and star-catalogue objects by explicit calls, after the heap setting
 * so that it covers their allocations, and destroys them in reverse.
 */
#include "app/ProcessObjects.h"

#include "platform/HeapSettings.h"
#include "sky/StarCatalog.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

ProcessObjects::ProcessObjects()
{
    KeepLargeBlocksInHeap();
    g_eclipseShadowObject.Create();
    g_starCatalogObject.Create();
    // A new catalogue starts with no constellation picked.
    g_skyViewState.selectedConstellation = -1;
}

ProcessObjects::~ProcessObjects()
{
    g_starCatalogObject.Destroy();
    g_eclipseShadowObject.Destroy();
}
