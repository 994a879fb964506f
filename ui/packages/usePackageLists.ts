import { useCallback, useState } from "react";
import { packagesBackend } from "./backend";
import { catalogueOutcome, defaultVolume, detectVolume, installedListOutcome } from "./packageRules";
import type { CatalogPackage, InstalledPackage } from "./packageTypes";

export interface PackageLists {
  installed: InstalledPackage[];
  catalogue: CatalogPackage[];
  loading: boolean;
  catalogueLoading: boolean;
  error: string | null;
  /** Why the catalogue could not be read, shown on its tab. */
  catalogueError: string | null;
  installVolume: string;
}

const initialLists: PackageLists = {
  installed: [],
  catalogue: [],
  loading: true,
  catalogueLoading: false,
  error: null,
  catalogueError: null,
  installVolume: defaultVolume,
};

/** The installed list and the catalogue; each load keeps the last contents until it answers. */
export function usePackageLists() {
  const [lists, setLists] = useState<PackageLists>(initialLists);

  const fetchInstalled = useCallback(async () => {
    setLists((s) => ({ ...s, loading: true, error: null }));
    const result = await packagesBackend.listInstalled();
    if (!result.ok) {
      console.warn("[Packages] fetchInstalled error:", result.error);
      setLists((s) => ({ ...s, loading: false, error: result.error || "Failed to load packages" }));
      return;
    }
    const outcome = installedListOutcome(result.reply);
    if (outcome.kind === "refused") {
      console.warn("[Packages] fetchInstalled refused:", result.reply);
      setLists((s) => ({ ...s, loading: false, error: outcome.error }));
      return;
    }
    console.log(`[Packages] Loaded ${outcome.packages.length} installed packages`);
    setLists((s) => ({
      ...s,
      loading: false,
      installed: outcome.packages,
      installVolume: detectVolume(outcome.packages, s.installVolume),
    }));
  }, []);

  const fetchCatalogue = useCallback(async () => {
    setLists((s) => ({ ...s, catalogueLoading: true }));
    const result = await packagesBackend.listCatalogue();
    if (!result.ok) {
      console.warn("Server packages error:", result.error);
      setLists((s) => ({ ...s, catalogueLoading: false }));
      return;
    }
    const outcome = catalogueOutcome(result.reply);
    setLists((s) =>
      outcome.kind === "list"
        ? { ...s, catalogueLoading: false, catalogue: outcome.packages, catalogueError: null }
        : { ...s, catalogueLoading: false, catalogueError: outcome.error },
    );
  }, []);

  const refreshAll = useCallback(() => {
    void fetchInstalled();
    void fetchCatalogue();
  }, [fetchInstalled, fetchCatalogue]);

  const clearError = useCallback(() => setLists((s) => ({ ...s, error: null })), []);

  return { lists, fetchInstalled, fetchCatalogue, refreshAll, clearError };
}
