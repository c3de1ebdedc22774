#include "app/ProcessObjects.h"

#include "astro/Eclipse.h"
#include "sky/StarCatalog.h"

ProcessObjects::ProcessObjects()
{
    g_eclipseShadowObject.Create();
    g_starCatalogObject.Create();
}

ProcessObjects::~ProcessObjects()
{
    g_starCatalogObject.Destroy();
    g_eclipseShadowObject.Destroy();
}
