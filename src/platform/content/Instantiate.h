#pragma once

#include "platform/content/ObjectDesc.h"

namespace gp {

class ContentLibrary;
class Engine;
class SceneObject;

/// Makes a new object tree from a template under the parent (nullptr: a new scene root) and
/// returns its root. Every object, component, field and reference is in place before the first
/// OnCreate; then the tree comes to life in file order (depth-first, components in listed order).
/// Objects authored inactive stay inactive. Throws ContentError, leaving nothing behind.
SceneObject& Instantiate(Engine& engine, const ObjectDesc& desc, SceneObject* parent = nullptr);

/// Makes a scene's root objects in file order, under the same rule across the whole scene: no
/// OnCreate runs before every root's fields and references are set.
void InstantiateScene(Engine& engine, const SceneDesc& scene);

/// Makes engine.LoadScene("Home") build scenes/Home.json of the library, which must outlive it.
void InstallSceneFactory(Engine& engine, ContentLibrary& library);

} // namespace gp
