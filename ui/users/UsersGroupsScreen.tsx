import { Crown, LoaderCircle, RefreshCw, Search, TriangleAlert, UserPlus, Users } from "lucide-react";
import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { useDialog } from "../frame/dialog/useDialog";
import { useConnectionStore } from "../servers/connectionStore";
import { outcomeOf } from "./accessRules";
import { CreateUserDialog } from "./CreateUserDialog";
import { EditUserDialog } from "./EditUserDialog";
import { PermissionTabs } from "./PermissionTabs";
import { failureDialog, refusalDialog, refusedReadText, rejectionText, type ChangeKind } from "./refusals";
import { UserCard } from "./UserCard";
import { UserContextMenu } from "./UserContextMenu";
import { UserProfilePanel } from "./UserProfilePanel";
import {
  createArgs,
  deleteQuestion,
  editArgs,
  editFieldsOf,
  emptyCreateFields,
  enableQuestion,
  type CreateFields,
  type EditFields,
} from "./userDialogs";
import {
  administratorSet,
  counters,
  detailsAllowed,
  filterUsers,
  groupsFrom,
  isDisabled,
  isProtected,
  listProfile,
  memberNames,
  profileFrom,
  quotaRowsFrom,
  splitCards,
  usersFrom,
  type Viewer,
} from "./userList";
import { settle, type Settled } from "./settled";
import { usersBackend } from "./usersBackend";
import { initialUsersScreenState, usersScreenReducer, type LoadOutcome } from "./usersScreenState";
import "./UsersGroups.css";

interface EditState {
  name: string;
  initial: EditFields;
  fields: EditFields;
  saving: boolean;
}

interface CreateState {
  open: boolean;
  fields: CreateFields;
  passwordVisible: boolean;
  creating: boolean;
}

/** The banner's words for a list that was refused or could not be read, else null. */
function listProblem(what: string, settled: Settled): string | null {
  if (!settled.ok) return settled.text;
  const outcome = outcomeOf(settled.value);
  return outcome.ok ? null : refusedReadText(what, outcome.error);
}

/** A list the NAS gave, or undefined when it was refused or could not be read. */
function readList<T>(settled: Settled, read: (reply: unknown) => T): T | undefined {
  return settled.ok && outcomeOf(settled.value).ok ? read(settled.value) : undefined;
}

async function loadScreen(viewer: Viewer): Promise<LoadOutcome> {
  const [users, groups, members] = await Promise.all([
    settle(usersBackend.listUsers()),
    settle(usersBackend.listGroups()),
    settle(usersBackend.listGroupMembers("administrators")),
  ]);
  if (!members.ok) console.error("[UsersGroups] Failed to fetch administrators group members:", members.text);
  const problems = [listProblem("the users", users), listProblem("the groups", groups)].filter(
    (text): text is string => text !== null,
  );
  return {
    users: readList(users, usersFrom),
    groupCount: readList(groups, (reply) => groupsFrom(reply).length),
    administrators: administratorSet(viewer, members.ok ? memberNames(members.value) : []),
    banner: problems.length > 0 ? problems.join(" ") : null,
  };
}

export function UsersGroupsScreen() {
  const activeNas = useConnectionStore((s) => s.activeNas);
  const username = activeNas?.username ?? "";
  const isAdminViewer = activeNas?.is_admin === true;
  const [state, dispatch] = useReducer(usersScreenReducer, initialUsersScreenState);
  const [edit, setEdit] = useState<EditState | null>(null);
  const [create, setCreate] = useState<CreateState>({
    open: false,
    fields: emptyCreateFields,
    passwordVisible: false,
    creating: false,
  });
  const { showDialog, DialogComponent } = useDialog();
  const selectedRef = useRef<string | null>(null);
  selectedRef.current = state.selected;
  const viewer: Viewer = { username, isAdmin: isAdminViewer };

  const load = useCallback(async () => {
    dispatch({ type: "loadStarted" });
    dispatch({ type: "loaded", outcome: await loadScreen({ username, isAdmin: isAdminViewer }) });
  }, [username, isAdminViewer]);

  useEffect(() => {
    void load();
  }, [load]);

  const reloadUsers = useCallback(async () => {
    const settled = await settle(usersBackend.listUsers());
    const problem = listProblem("the users", settled);
    if (problem !== null) dispatch({ type: "banner", text: problem });
    else if (settled.ok) dispatch({ type: "usersReloaded", users: usersFrom(settled.value) });
  }, []);

  const openProfile = useCallback(
    async (name: string) => {
      dispatch({ type: "profileOpened", name });
      if (!detailsAllowed(name, { username, isAdmin: isAdminViewer })) {
        dispatch({ type: "profileLoaded", name, profile: listProfile(state.users, name), quotaRows: [] });
        return;
      }
      const [user, quota] = await Promise.all([settle(usersBackend.getUser(name)), settle(usersBackend.userQuota(name))]);
      const profile = (user.ok ? profileFrom(user.value, name) : null) ?? listProfile(state.users, name);
      dispatch({ type: "profileLoaded", name, profile, quotaRows: quota.ok ? quotaRowsFrom(quota.value) : [] });
    },
    [username, isAdminViewer, state.users],
  );

  const reloadProfileOf = (name: string) => {
    if (selectedRef.current === name) void openProfile(name);
  };

  /** Runs one account change; a refusal is shown with the NAS's error. Answers whether it held. */
  const runChange = async (kind: ChangeKind, call: () => Promise<unknown>): Promise<boolean> => {
    try {
      const outcome = outcomeOf(await call());
      if (!outcome.ok) void showDialog(refusalDialog(kind, outcome.error));
      return outcome.ok;
    } catch (reason) {
      dispatch({ type: "banner", text: rejectionText(reason) });
      return false;
    }
  };

  const toggleEnabled = async (name: string) => {
    const entry = state.users.find((user) => user.name === name);
    if (!entry) return;
    const disabled = isDisabled(entry);
    if (!(await showDialog(enableQuestion(name, disabled)))) return;
    await runChange(disabled ? "enable" : "disable", () => usersBackend.setUserEnabled(name, disabled));
    await reloadUsers();
    reloadProfileOf(name);
  };

  const deleteUser = async (name: string) => {
    if (!(await showDialog(deleteQuestion(name)))) return;
    const deleted = await runChange("delete", () => usersBackend.deleteUser(name));
    await reloadUsers();
    // A refused delete leaves the account, so its panel stays open.
    if (deleted && selectedRef.current === name) dispatch({ type: "panelClosed" });
  };

  const openEdit = (name: string) => {
    const initial = editFieldsOf(state.users.find((user) => user.name === name));
    setEdit({ name, initial, fields: initial, saving: false });
  };

  const saveEdit = async () => {
    if (!edit) return;
    setEdit({ ...edit, saving: true });
    try {
      const outcome = outcomeOf(await usersBackend.editUser(editArgs(edit.name, edit.initial, edit.fields)));
      if (outcome.ok) {
        setEdit(null);
        await reloadUsers();
        reloadProfileOf(edit.name);
        return;
      }
      void showDialog(refusalDialog("edit", outcome.error));
    } catch (reason) {
      void showDialog(failureDialog(rejectionText(reason)));
    }
    setEdit((current) => (current ? { ...current, saving: false } : current));
  };

  const submitCreate = async () => {
    setCreate((current) => ({ ...current, creating: true }));
    try {
      const outcome = outcomeOf(await usersBackend.createUser(createArgs(create.fields)));
      if (outcome.ok) {
        setCreate({ open: false, fields: emptyCreateFields, passwordVisible: create.passwordVisible, creating: false });
        await reloadUsers();
        return;
      }
      void showDialog(refusalDialog("create", outcome.error));
    } catch (reason) {
      void showDialog(failureDialog(rejectionText(reason)));
    }
    setCreate((current) => ({ ...current, creating: false }));
  };

  useEffect(() => {
    if (!state.menu) return;
    const close = () => dispatch({ type: "menuClosed" });
    window.addEventListener("click", close);
    return () => window.removeEventListener("click", close);
  }, [state.menu]);

  if (state.loading) {
    return (
      <div className="ug ug--loading">
        <div className="ug__loading">
          <LoaderCircle size={22} className="ug__spin" /> Loading Users & Groups...
        </div>
        {DialogComponent}
      </div>
    );
  }

  const count = counters(state.users, state.groupCount);
  const { admins, others } = splitCards(filterUsers(state.users, state.search), state.administrators);
  const selected = state.selected;
  const menuUser = state.menu ? state.users.find((user) => user.name === state.menu?.name) : undefined;
  const card = (variant: "admin" | "user") => (user: (typeof admins)[number]) => (
    <UserCard
      key={user.name}
      user={user}
      variant={variant}
      selected={user.name === selected}
      onSelect={(name) => void openProfile(name)}
      onMenu={(name, x, y) => dispatch({ type: "menuOpened", menu: { x, y, name } })}
    />
  );

  return (
    <div className="ug">
      <header className="ug__header">
        <Users size={18} className="ug__header-icon" />
        <h2 className="ug__title">Users & Groups</h2>
        {state.usersRead && (
          <>
            <span className="ug__counter">{count.users} users</span>
            <span className="ug__counter ug__counter--green">{count.active} active</span>
            {count.disabled > 0 && <span className="ug__counter ug__counter--red">{count.disabled} disabled</span>}
          </>
        )}
        {state.groupsRead && <span className="ug__counter ug__counter--blue">{count.groups} groups</span>}
        <div className="ug__tools">
          <label className="ug__search">
            <Search size={14} />
            <input
              value={state.search}
              onChange={(event) => dispatch({ type: "search", text: event.target.value })}
              placeholder="Search users..."
              aria-label="Search users"
            />
          </label>
          {isAdminViewer && (
            <button type="button" className="btn btn-primary" onClick={() => setCreate((current) => ({ ...current, open: true }))}>
              <UserPlus size={14} /> Create User
            </button>
          )}
          <button type="button" className="ug__icon-btn" title="Refresh" aria-label="Refresh" onClick={() => void load()}>
            <RefreshCw size={15} />
          </button>
        </div>
      </header>

      {state.banner && (
        <div className="ug__banner" role="alert">
          <TriangleAlert size={15} />
          <span>{state.banner}</span>
          <button type="button" className="ug__banner-close" aria-label="Close" onClick={() => dispatch({ type: "banner", text: null })}>
            ✕
          </button>
        </div>
      )}

      <div className="ug__body">
        <div className="ug__cards">
          {admins.length > 0 && (
            <section className="ug__admins" aria-label="Administrators">
              <h3 className="ug__group-title">
                <Crown size={15} className="ug__crown" /> Administrators
                <span className="ug__badge ug__badge--gold">{admins.length}</span>
              </h3>
              <div className="ug__grid ug__grid--admins">{admins.map(card("admin"))}</div>
            </section>
          )}
          {others.length > 0 && (
            <section className="ug__users" aria-label="Users">
              <h3 className="ug__group-title">
                Users <span className="ug__badge ug__badge--green">{others.length}</span>
              </h3>
              <div className="ug__grid ug__grid--users">{others.map(card("user"))}</div>
            </section>
          )}
        </div>
        {selected !== null && (
          <UserProfilePanel
            name={selected}
            profile={state.profile}
            loading={state.profileLoading}
            quotaRows={state.quotaRows}
            isAdministrator={state.administrators.has(selected)}
            detailsAllowed={detailsAllowed(selected, viewer)}
            isAdminViewer={isAdminViewer}
            isProtected={isProtected(selected)}
            accessShown={state.accessShown}
            accessTabs={
              <PermissionTabs
                key={selected}
                userName={selected}
                isAdministrator={state.administrators.has(selected)}
                showDialog={showDialog}
              />
            }
            onClose={() => dispatch({ type: "panelClosed" })}
            onViewPermissions={() => dispatch({ type: "accessShown" })}
            onEdit={() => openEdit(selected)}
            onToggleEnabled={() => void toggleEnabled(selected)}
            onDelete={() => void deleteUser(selected)}
          />
        )}
      </div>

      {state.menu && (
        <UserContextMenu
          menu={state.menu}
          isAdminViewer={isAdminViewer}
          isProtected={isProtected(state.menu.name)}
          disabled={isDisabled(menuUser)}
          onView={() => state.menu && void openProfile(state.menu.name)}
          onEdit={() => state.menu && openEdit(state.menu.name)}
          onToggleEnabled={() => state.menu && void toggleEnabled(state.menu.name)}
          onDelete={() => state.menu && void deleteUser(state.menu.name)}
        />
      )}

      {create.open && (
        <CreateUserDialog
          fields={create.fields}
          passwordVisible={create.passwordVisible}
          creating={create.creating}
          onChange={(fields) => setCreate((current) => ({ ...current, fields }))}
          onTogglePassword={() => setCreate((current) => ({ ...current, passwordVisible: !current.passwordVisible }))}
          onSubmit={() => void submitCreate()}
          onClose={() => setCreate((current) => ({ ...current, open: false }))}
        />
      )}
      {edit && (
        <EditUserDialog
          name={edit.name}
          fields={edit.fields}
          saving={edit.saving}
          onChange={(fields) => setEdit((current) => (current ? { ...current, fields } : current))}
          onSave={() => void saveEdit()}
          onClose={() => setEdit(null)}
        />
      )}
      {DialogComponent}
    </div>
  );
}
