#pragma once
// The first-person shooter kit: the on-foot player, its camera, weapons, enemies and their
// spawners, damage, and the HUD pieces of the combat levels. Game code reaches it through the
// component types below (and the few C++ calls named with them); it knows no game type: where
// the game must hear of something (an enemy killed, a head shot, the player dead or looking at
// something usable) the kit invokes callback lists a scene wires, or, for the wave manager, a
// small listener interface (NPCSpawnerListener).
//
// A combat scene is put together like this:
//
//   FPS Player            tag "Player", layer "Player": FPSPlayer, FPSInput, WeaponEffects,
//                         a kinematic Rigidbody and a CapsuleCollider (fitted by the player)
//   Main Camera           tag "MainCamera": Camera (culls the "Weapons" layer), AudioListener,
//                         CameraControl {playerObj: "FPS Player"}
//     FPS Weapons         PlayerWeapons (+ an AudioSource for the shots)
//       Rifle, Pistol, Shotgun   Weapon each, models on the "Weapons" layer, a "Muzzle" child
//       Weapons Camera    Camera, depth 1, clear Depth, culling only "Weapons"
//   NPC Registry          NPCRegistry {onEnemyKilled: GameManager.EnemyKilled,
//                                      onHeadshot: UIController.Headshot}
//   Spawner 1..n          NPCSpawner {npcTemplate: {"prefab": "Enemy Soldier"}, ...}
//
// The prefabs "FPS Player", "Enemy Soldier", and the HUD pieces "Crosshair", "Hitmarker",
// "AmmoText", "HealthText", "WaveText", "WarmupText" hold a working set-up of each.
//
// Types (fields and operations are listed in each type's registration, and so in
// assets/scenes/REFERENCE.md):
//
//   FPSInput       the player's controls as values: move, look, fire, zoom, run, crouch, and the
//                  presses jump, reload, switch weapon, use. Keys and pad (FootKeys), the
//                  on-screen controls (FPSButton, FPSStick), scripts and the autopilot write it;
//                  only the player reads it.
//   FPSPlayer      walks, runs, crouches, jumps and looks; collides as a capsule with the world;
//                  hit points, a red flash and a hurt sound on damage, death (onDied), the slow
//                  motion effect (SlowMotion(seconds)), and use by ray: looking at an object
//                  whose components have a "PickUpItem" operation raises onInteractableSeen
//                  (onInteractableLost when it leaves the view), and Use sends it "PickUpItem".
//   CameraControl  the main camera's controller: sits at the eyes of `playerObj`, smoothly
//                  between physics steps, with head bob, recoil kick, landing dip, zoom and the
//                  fall of a dead player.
//   PlayerWeapons  the held weapons: choice by key (1, 2, 3) or the switch button, firing,
//                  reloading, recoil and spread, the weapon models' poses, and the kit's HUD
//                  pieces "Crosshair(Clone)", "Hitmarker(Clone)" and "AmmoText(Clone)".
//   Weapon         one weapon: hitscan rays on the physics world (pellets for a shotgun),
//                  damage, range, fire rate, spread, recoil, magazine and reserve, reload time,
//                  zoom, sounds, muzzle flash. `haveWeapon` says whether the player owns it
//                  (the combat manager gives the shotgun this way).
//   WeaponEffects  explosions (Explode(position): damage by radius, a push on bodies, the
//                  player and enemies; flash, smoke, sound), bullet impact marks and blood.
//   HitLocation    on a collider of a character: multiplies the damage of hits there; `head`
//                  makes a hit there a head shot.
//   NPCAI          an enemy on a NavMeshAgent: patrols (points or a wander), notices its
//                  `playerObj` (sight cone, and the shots it hears), hunts, takes cover at
//                  random, shoots with limited accuracy, and dies with a fall. Enemies carry the
//                  tag "Flesh" (hits on them bleed instead of marking). Hit points, onDied,
//                  onStartAttack (once, when it first opens fire).
//   NPCRegistry    every live NPCAI; one per combat scene carries the kit-wide events
//                  onEnemyKilled (every enemy death) and onHeadshot (every head hit of the
//                  player's). SetPlayerObject(target) turns every enemy on a new target.
//   NPCSpawner     spawns copies of `npcTemplate`: `spawnCount` of them (unless `unlimited`),
//                  at most `maxAlive` alive at once, `spawnDelay` seconds apart, none while
//                  `paused`; `spawnedCount` counts them; `huntPlayer` sends them hunting.
//                  Each death of one of its enemies goes to the NPCSpawnerListener on its
//                  `waveManager` object.
//   AmmoPickup     an ammunition box (the prefab "Ammo Box"): the player who walks into it takes
//                  it, and every gun he owns gets `magazines` magazines more in reserve. Enemies
//                  leave one where they fall (NPCAI's dropOnDeath, by its dropChance).
//   WaveText       the wave display: "Wave " + waveNumber + " - Remaining : " + remaining.
//   WarmupText     the warm-up display: "WAVE COMPLETE", "INCOMING WAVE" or
//                  "Warmup Time : " + countDown rounded, at its own vertical offset.
//   Crosshair, Hitmarker, AmmoText, HealthText   the other HUD pieces (driven by the kit).
//   FPSButton, FPSStick   the on-screen combat controls (fire, zoom, run, reload, switch, use,
//                  jump, crouch; the move stick and the look pad).
//
// C++ helpers for game code: PlayClipAtPoint (kit_audio.h), ApplyDamage / Damageable
// (damage.h), InstantiateHudPiece (hud.h: copies named "<name>(Clone)", as the kit names its
// HUD pieces so that a scene can find and remove them).
#include "platform/shooter_kit/ammo_pickup.h"
#include "platform/shooter_kit/camera_control.h"
#include "platform/shooter_kit/combat_controls.h"
#include "platform/shooter_kit/damage.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/hud.h"
#include "platform/shooter_kit/kit_audio.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/shooter_kit/npc_registry.h"
#include "platform/shooter_kit/npc_spawner.h"
#include "platform/shooter_kit/weapon.h"
#include "platform/shooter_kit/weapon_effects.h"
