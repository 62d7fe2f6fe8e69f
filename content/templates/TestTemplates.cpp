/*
 * Registers two template builders by name. The second puts a marker between two counters, so a
 * pool that stops at the first IInitable leaves the last counter at zero.
 */
#include "content/templates/TestTemplates.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"

namespace content {

void RegisterTestTemplates() {
    engine::Templates::Register(kTestPlainTemplate, [](engine::GameObject&) {});
    engine::Templates::Register(kTestInitableTemplate, [](engine::GameObject& root) {
        root.AddComponent<TestInitableCounter>();
        root.AddComponent<TestMarker>();
        root.AddComponent<TestInitableCounter>();
    });
}

}  // namespace content
